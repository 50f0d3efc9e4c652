#version 330 core
// The instance's colour and alpha, mixed into the fog when fog is on.
uniform vec4 u_fogColor;
uniform int u_fogActive;

in vec4 v_color;
in float v_fogVisibility;

out vec4 FragColor;

void main()
{
    vec3 color = v_color.rgb;
    if (u_fogActive != 0)
        color = mix(u_fogColor.rgb, color, clamp(v_fogVisibility, 0.0, 1.0));
    FragColor = vec4(color, v_color.a);
}
