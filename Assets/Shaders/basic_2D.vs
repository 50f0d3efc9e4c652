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
    // The quad's u runs from right to left; turned round, the image's first column is at the
    // left. Its v runs from the top down, so the image's first row is at the top.
    v_texCoord = vec2(1.0 - a_texCoord.x, a_texCoord.y);
    v_alpha = a_alpha;
    gl_Position = u_projectionMatrix * a_modelMatrix * vec4(a_position, 1.0);
}
