#version 330 core
// The sprite's texture as it is, its alpha scaled by the sprite's. "u_alpha" carries the same
// value as the instance alpha and is declared for the material, not applied a second time.
struct Material
{
    vec3 ambient;
    vec3 diffuse;
    vec3 specular;
    sampler2D diffuseTex;
    sampler2D specularTex;
};

uniform Material material;
uniform float u_alpha;

in vec2 v_texCoord;
in float v_alpha;

out vec4 FragColor;

void main()
{
    vec4 texel = texture(material.diffuseTex, v_texCoord);
    FragColor = vec4(texel.rgb, texel.a * v_alpha);
}
