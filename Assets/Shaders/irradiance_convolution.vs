#version 330 core
// The capture cube, seen from its centre through one face's view.
layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;

out vec3 v_localPos;

void main()
{
    v_localPos = a_position;
    gl_Position = projectionMatrix * viewMatrix * vec4(a_position, 1.0);
}
