#version 330 core
// The environment filtered for one roughness: GGX importance samples around each direction.
#define PI 3.14159265359
#define SAMPLES 128u

uniform samplerCube environmentMap;
uniform float roughness;

in vec3 v_localPos;

out vec4 FragColor;

#include "hammersley.glsl"

vec3 ImportanceSampleGGX(vec2 xi, vec3 n, float r)
{
    float a = r * r;
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
    vec3 h = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
    vec3 up = abs(n.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 tangent = normalize(cross(up, n));
    vec3 bitangent = cross(n, tangent);
    return normalize(tangent * h.x + bitangent * h.y + n * h.z);
}

void main()
{
    vec3 n = normalize(v_localPos);
    // A mirror reflects one direction only.
    if (roughness <= 0.0)
    {
        FragColor = vec4(texture(environmentMap, n).rgb, 1.0);
        return;
    }
    vec3 color = vec3(0.0);
    float weight = 0.0;
    for (uint i = 0u; i < SAMPLES; ++i)
    {
        vec2 xi = vec2(float(i) / float(SAMPLES), RadicalInverse(i));
        vec3 h = ImportanceSampleGGX(xi, n, roughness);
        vec3 l = normalize(2.0 * dot(n, h) * h - n);
        float nl = max(dot(n, l), 0.0);
        if (nl > 0.0)
        {
            color += texture(environmentMap, l).rgb * nl;
            weight += nl;
        }
    }
    FragColor = vec4(color / max(weight, 0.0001), 1.0);
}
