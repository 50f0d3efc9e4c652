#version 330 core
// Depth is the distance to the light over the far plane, so every face stores the same scale.
uniform vec3 u_lightPos;
uniform int u_far_plane;

in vec4 g_worldPos;

void main()
{
    gl_FragDepth = length(g_worldPos.xyz - u_lightPos) / float(max(u_far_plane, 1));
}
