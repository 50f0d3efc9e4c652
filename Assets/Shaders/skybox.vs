#version 330 core
// A screen-filling strip of four vertices made from gl_VertexID, at the far plane; each corner
// looks along the direction the camera's rotation and projection give it.
uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;

out vec3 v_direction;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1) * 2.0 - 1.0, float((gl_VertexID >> 1) & 1) * 2.0 - 1.0);
    // The camera's position does not move the sky.
    mat4 rotation = mat4(mat3(viewMatrix));
    vec4 far = inverse(projectionMatrix * rotation) * vec4(corner, 1.0, 1.0);
    v_direction = far.xyz / far.w;
    gl_Position = vec4(corner, 1.0, 1.0);
}
