#version 330 core
// The window-sized quad: window-pixel position and texture coordinate in one vector.
layout (location = 0) in vec4 a_vertex; // x, y, u, v

uniform mat4 u_projectionMatrix;

out vec2 v_texCoord;

void main()
{
    v_texCoord = a_vertex.zw;
    gl_Position = u_projectionMatrix * vec4(a_vertex.xy, 0.0, 1.0);
}
