#version 330 core
// 2D sprites: the unit quad placed by a per-instance model matrix, with a per-instance alpha.
layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;
layout (location = 6) in vec2 a_texCoord;
layout (location = 8) in float a_alpha;

uniform mat4 u_projectionMatrix;

out vec2 v_texCoord;
out float v_alpha;

void main()
{
    v_texCoord = a_texCoord;
    v_alpha = a_alpha;
    gl_Position = u_projectionMatrix * a_modelMatrix * vec4(a_position, 1.0);
}
