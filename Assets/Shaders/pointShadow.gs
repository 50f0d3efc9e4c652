#version 330 core
// Each triangle goes to all six faces of the cube map, each through its own light matrix.
layout (triangles) in;
layout (triangle_strip, max_vertices = 18) out;

uniform mat4 u_shadowMatrices[6];

out vec4 g_worldPos;

void main()
{
    for (int face = 0; face < 6; ++face)
    {
        gl_Layer = face;
        for (int i = 0; i < 3; ++i)
        {
            g_worldPos = gl_in[i].gl_Position;
            gl_Position = u_shadowMatrices[face] * g_worldPos;
            EmitVertex();
        }
        EndPrimitive();
    }
}
