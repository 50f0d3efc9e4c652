#version 330 core
// Blinn-Phong materials. Unlit (u_isAffectedByLight 0) the fragment is the material's diffuse
// colour, times the diffuse texture for textured materials (index 0). The lighting is the
// included text every lit fragment stage shares.

struct Material
{
    int index; // 0 textured, 1 plain colours
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
};

uniform Material material;
uniform float u_alpha;
uniform int u_isAffectedByLight;

out vec4 FragColor;

#include "lights.glsl"

#include "blinn_lighting.glsl"

void main()
{
    FragColor = vec4(ApplyFog(BlinnColor()), u_alpha);
}
