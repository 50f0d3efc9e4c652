#version 330 core
// Diffuse irradiance: the environment averaged over the hemisphere around each direction,
// weighted by the cosine to it. The samples are spread by that weight (a Hammersley set
// mapped to a cosine lobe), so their plain mean is the weighted mean: a sky of one colour
// gives that colour.
#define PI 3.14159265359
#define SAMPLES 256u

uniform samplerCube environmentMap;

in vec3 v_localPos;

out vec4 FragColor;

#include "hammersley.glsl"

void main()
{
    vec3 normal = normalize(v_localPos);
    vec3 up = abs(normal.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 right = normalize(cross(up, normal));
    up = cross(normal, right);
    vec3 irradiance = vec3(0.0);
    for (uint i = 0u; i < SAMPLES; ++i)
    {
        float phi = 2.0 * PI * (float(i) + 0.5) / float(SAMPLES);
        float sinSquared = RadicalInverse(i);
        float sinTheta = sqrt(sinSquared);
        float cosTheta = sqrt(1.0 - sinSquared);
        vec3 direction = (cos(phi) * right + sin(phi) * up) * sinTheta + cosTheta * normal;
        irradiance += texture(environmentMap, direction).rgb;
    }
    FragColor = vec4(irradiance / float(SAMPLES), 1.0);
}
