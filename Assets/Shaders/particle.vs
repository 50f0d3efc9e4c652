#version 330 core
// Instanced particles: a model matrix and a colour per instance.
layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;
layout (location = 5) in vec4 a_instanceColor; // replaces the mesh colour in this layout
layout (location = 6) in vec2 a_texCoord;

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform vec3 cameraPos;
uniform float u_fogDensity;

out vec4 v_color;
out float v_fogVisibility;

void main()
{
    vec4 world = a_modelMatrix * vec4(a_position, 1.0);
    v_color = a_instanceColor;
    v_fogVisibility = exp(-pow(length(cameraPos - world.xyz) * u_fogDensity, 2.0));
    gl_Position = projectionMatrix * viewMatrix * world;
}
