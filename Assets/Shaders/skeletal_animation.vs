#version 330 core
// Skinned meshes: up to eight bone influences per vertex, in two sets of four.
#define MAX_BONES 100

layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;
layout (location = 5) in vec3 a_color;
layout (location = 6) in vec2 a_texCoord;
layout (location = 7) in vec3 a_normal;
layout (location = 8) in ivec4 a_boneIds0;
layout (location = 9) in ivec4 a_boneIds1;
layout (location = 10) in vec4 a_weights0;
layout (location = 11) in vec4 a_weights1;
layout (location = 12) in int a_weightCount;

uniform mat4 viewMatrix;
uniform mat4 projectionMatrix;
uniform vec3 cameraPos;
uniform float u_fogDensity;
uniform int u_fogIsCalcPerVertex;
uniform mat4 u_modelBones[MAX_BONES];

out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_texCoord;
out float v_fogVisibility;

void main()
{
    // Up to eight influences, set 0 first. One naming a bone outside the array is left out;
    // a vertex with no usable influence keeps its bind position.
    mat4 skin = mat4(0.0);
    float total = 0.0;
    int count = clamp(a_weightCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        int id = i < 4 ? a_boneIds0[i] : a_boneIds1[i - 4];
        float weight = i < 4 ? a_weights0[i] : a_weights1[i - 4];
        if (id < 0 || id >= MAX_BONES)
            continue;
        skin += u_modelBones[id] * weight;
        total += weight;
    }
    if (total == 0.0)
        skin = mat4(1.0);
    mat4 model = a_modelMatrix * skin;
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(transpose(inverse(model))) * a_normal;
    v_texCoord = a_texCoord;
    // Fog by the distance to the camera, here when it is worked out per vertex.
    float distance = length(cameraPos - world.xyz);
    v_fogVisibility = u_fogIsCalcPerVertex != 0 ? exp(-pow(distance * u_fogDensity, 2.0)) : 1.0;
    gl_Position = projectionMatrix * viewMatrix * world;
}
