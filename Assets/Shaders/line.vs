#version 330 core
// Coloured line vertices.
layout (location = 0) in vec3 a_position;
layout (location = 1) in vec4 a_color;

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform mat4 modelMatrix;

out vec4 v_color;

void main()
{
    v_color = a_color;
    gl_Position = projectionMatrix * viewMatrix * modelMatrix * vec4(a_position, 1.0);
}
