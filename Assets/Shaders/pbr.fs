#version 330 core
// PBR materials of four kinds (materialIndex): 0 plain values, 1 every map a texture, 2 albedo
// colour with texture maps, 3 albedo texture with plain values. Unlit (u_isAffectedByLight 0)
// the fragment is the kind's albedo, without tone mapping. The lighting is the included text
// every lit fragment stage shares.

// The plain values of kind 3, each set as a vector whose components hold the number.
struct Material
{
    vec3 ao;
    vec3 roughness;
    vec3 metallic;
};

uniform Material material;
uniform float u_alpha;
uniform int u_isAffectedByLight;

out vec4 FragColor;

#include "lights.glsl"

#include "pbr_lighting.glsl"

void main()
{
    FragColor = vec4(ApplyFog(PbrColor()), u_alpha);
}
