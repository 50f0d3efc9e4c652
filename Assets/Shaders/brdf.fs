#version 330 core
// The split-sum BRDF table: scale and bias of the Fresnel term by view angle (x) and
// roughness (y).
#define PI 3.14159265359
#define SAMPLES 256u

in vec2 v_texCoord;

out vec2 FragColor;

#include "hammersley.glsl"

vec3 ImportanceSampleGGX(vec2 xi, float r)
{
    float a = r * r;
    float phi = 2.0 * PI * xi.x;
    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
    return vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
}

float GeometrySchlick(float nv, float r)
{
    float k = r * r / 2.0;
    return nv / (nv * (1.0 - k) + k);
}

void main()
{
    float nv = max(v_texCoord.x, 0.001);
    float r = v_texCoord.y;
    vec3 v = vec3(sqrt(1.0 - nv * nv), 0.0, nv);
    float a = 0.0;
    float b = 0.0;
    for (uint i = 0u; i < SAMPLES; ++i)
    {
        vec2 xi = vec2(float(i) / float(SAMPLES), RadicalInverse(i));
        vec3 h = ImportanceSampleGGX(xi, r);
        vec3 l = normalize(2.0 * dot(v, h) * h - v);
        float nl = max(l.z, 0.0);
        float nh = max(h.z, 0.0);
        float vh = max(dot(v, h), 0.0);
        if (nl > 0.0)
        {
            float g = GeometrySchlick(nv, r) * GeometrySchlick(nl, r);
            float visibility = g * vh / max(nh * nv, 0.0001);
            float fresnel = pow(1.0 - vh, 5.0);
            a += (1.0 - fresnel) * visibility;
            b += fresnel * visibility;
        }
    }
    FragColor = vec2(a, b) / float(SAMPLES);
}
