#version 330 core
// Static meshes of PBR materials. The model matrix arrives per instance.
layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;
layout (location = 5) in vec3 a_color;
layout (location = 6) in vec2 a_texCoord;
layout (location = 7) in vec3 a_normal;

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform vec3 cameraPos;
uniform float u_fogDensity;
uniform int u_fogIsCalcPerVertex;

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_texCoord;
out float v_fogVisibility;

void main()
{
    vec4 world = a_modelMatrix * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(transpose(inverse(a_modelMatrix))) * a_normal;
    v_texCoord = a_texCoord;
    // Fog by the distance to the camera, here when it is worked out per vertex.
    float distance = length(cameraPos - world.xyz);
    v_fogVisibility = u_fogIsCalcPerVertex != 0 ? exp(-pow(distance * u_fogDensity, 2.0)) : 1.0;
    gl_Position = projectionMatrix * viewMatrix * world;
}
