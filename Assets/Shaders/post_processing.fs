#version 330 core
// The camera's picture on the window, with the screen effects the game asks for. With no
// effect running the picture is shown unchanged.
//   transition 1 fades to black as u_time / u_maxTime falls; transition 2 fades in from black;
//   border 3 is the vignette (u_vignetteColor over the u_vignetteBorderSize edges); border 4
//   the same, fading with u_borderTime / u_borderMaxTime;
//   a shake jitters the lookup by at most 1% of the screen and blurs with u_kernelBlur.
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

float Fraction(float part, float whole)
{
    return whole > 0.0 ? clamp(part / whole, 0.0, 1.0) : 0.0;
}

// 1 at the picture's edge, falling to 0 at the border size inwards.
float Vignette(vec2 uv)
{
    vec2 size = max(u_vignetteBorderSize, vec2(0.0001));
    vec2 fromEdge = min(uv, vec2(1.0) - uv);
    vec2 edge = clamp(vec2(1.0) - fromEdge / size, 0.0, 1.0);
    return max(edge.x, edge.y);
}

void main()
{
    vec3 color;
    if (u_shake != 0)
    {
        vec2 jitter = 0.01 * vec2(sin(u_time * 37.0), cos(u_time * 53.0));
        color = vec3(0.0);
        for (int i = 0; i < 9; ++i)
            color += u_kernelBlur[i] * texture(u_screen, v_texCoord + jitter + u_offsets[i]).rgb;
    }
    else
    {
        color = texture(u_screen, v_texCoord).rgb;
    }

    if (u_transition != 0)
    {
        float left = Fraction(u_time, u_maxTime);
        if (u_transitionIndex == 1)
            color *= left;
        else if (u_transitionIndex == 2)
            color *= 1.0 - left;
    }

    if (u_borderType == 3 || u_borderType == 4)
    {
        float strength = Vignette(v_texCoord) * u_vignetteColor.a;
        if (u_borderType == 4)
            strength *= Fraction(u_borderTime, u_borderMaxTime);
        color = mix(color, u_vignetteColor.rgb, strength);
    }
    FragColor = vec4(color, 1.0);
}
