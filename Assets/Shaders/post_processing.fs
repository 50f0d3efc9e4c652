#version 330 core
// The camera's picture on the window, with the screen effects the game asks for.
uniform sampler2D u_screen;

uniform float u_kernelBlur[9];
uniform float u_kernelSharpen[9];
uniform vec2 u_offsets[9];
uniform vec4 u_vignetteColor;
uniform vec2 u_vignetteBorderSize;

uniform int u_shake;
uniform float u_time;
uniform float u_maxTime;
uniform int u_transition;
uniform int u_transitionIndex;
uniform int u_borderType;
uniform float u_borderTime;
uniform float u_borderMaxTime;

in vec2 v_texCoord;

out vec4 FragColor;

void main()
{
    FragColor = vec4(texture(u_screen, v_texCoord).rgb, 1.0);
}
