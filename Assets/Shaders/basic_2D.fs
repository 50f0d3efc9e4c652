#version 330 core
// The sprite's texture; the alpha of the material and of the instance scale its own.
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
    FragColor = vec4(texel.rgb, texel.a * u_alpha * v_alpha);
}
