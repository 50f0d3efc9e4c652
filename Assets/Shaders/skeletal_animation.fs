#version 330 core
// Skinned meshes, lit as static meshes are: Blinn-Phong materials as basic.fs lights them, PBR
// materials as pbr.fs does. Before a material sets its values the draw sets both kind uniforms
// to -1, so the one that holds a kind (0 or more) tells which family the material belongs to:
// "material.index" for Blinn-Phong, "materialIndex" for PBR. Unlit (u_isAffectedByLight 0) the
// fragment is the base colour (the Blinn diffuse colour or the PBR albedo).
// The lighting is the included text every lit fragment stage shares.

// The Blinn-Phong values, and the plain values of PBR kind 3 (each a vector holding the
// number), share the one "material" uniform.
struct Material
{
    int index; // Blinn-Phong: 0 textured, 1 plain colours
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
    vec3 ao;
    vec3 roughness;
    vec3 metallic;
};

uniform Material material;
uniform float u_alpha;
uniform int u_isAffectedByLight;

out vec4 FragColor;

#include "lights.glsl"

#include "blinn_lighting.glsl"

#include "pbr_lighting.glsl"

void main()
{
    bool blinn = material.index >= 0 || materialIndex < 0;
    vec3 color = blinn ? BlinnColor() : PbrColor();
    FragColor = vec4(ApplyFog(color), u_alpha);
}
