#version 330 core
// Depth of static (u_isSkeletalAnimation 0) or skinned meshes seen from a directional light.
#define MAX_BONES 100

layout (location = 0) in mat4 a_modelMatrix; // locations 0 to 3
layout (location = 4) in vec3 a_position;
layout (location = 8) in ivec4 a_boneIds0;
layout (location = 9) in ivec4 a_boneIds1;
layout (location = 10) in vec4 a_weights0;
layout (location = 11) in vec4 a_weights1;
layout (location = 12) in int a_weightCount;

uniform mat4 u_dirLightSpaceMatrix;
uniform int u_isSkeletalAnimation;
uniform mat4 u_modelBones[MAX_BONES];

mat4 Skin()
{
    mat4 skin = mat4(0.0);
    int count = clamp(a_weightCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        int id = i < 4 ? a_boneIds0[i] : a_boneIds1[i - 4];
        float weight = i < 4 ? a_weights0[i] : a_weights1[i - 4];
        skin += ((id >= 0 && id < MAX_BONES) ? u_modelBones[id] : mat4(1.0)) * weight;
    }
    return count == 0 ? mat4(1.0) : skin;
}

void main()
{
    mat4 skin = u_isSkeletalAnimation != 0 ? Skin() : mat4(1.0);
    gl_Position = u_dirLightSpaceMatrix * a_modelMatrix * skin * vec4(a_position, 1.0);
}
