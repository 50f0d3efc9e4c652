#version 330 core
// One glyph quad: window-pixel position and texture coordinate in one vector.
layout (location = 0) in vec4 a_vertex; // x, y, u, v

uniform mat4 projectionMatrix;
uniform float u_depth;

out vec2 v_texCoord;

void main()
{
    v_texCoord = a_vertex.zw;
    gl_Position = projectionMatrix * vec4(a_vertex.xy, u_depth, 1.0);
}
