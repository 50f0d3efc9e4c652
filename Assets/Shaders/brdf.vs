#version 330 core
// The built-in quad (corners at -0.5 and 0.5) stretched over the whole table.
layout (location = 4) in vec3 a_position;
layout (location = 6) in vec2 a_texCoord;

out vec2 v_texCoord;

void main()
{
    v_texCoord = a_texCoord;
    gl_Position = vec4(a_position.xy * 2.0, 0.0, 1.0);
}
