#version 330 core
// The built-in quad (corners at -0.5 and 0.5) stretched over the whole table. The table's
// coordinates come from the corners themselves, so that n.v grows to the right and roughness
// upwards whatever texture coordinates the quad carries.
layout (location = 4) in vec3 a_position;

out vec2 v_texCoord;

void main()
{
    v_texCoord = a_position.xy + 0.5;
    gl_Position = vec4(a_position.xy * 2.0, 0.0, 1.0);
}
