#version 330 core
// The glyph bitmap holds coverage in its red channel.
uniform sampler2D u_glyph;
uniform vec3 u_textColor;
uniform float u_alpha;

in vec2 v_texCoord;

out vec4 FragColor;

void main()
{
    FragColor = vec4(u_textColor, texture(u_glyph, v_texCoord).r * u_alpha);
}
