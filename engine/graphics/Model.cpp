#include "engine/graphics/Model.h"

#include "engine/graphics/assets/ModelFile.h"

#include <glad/gl.h>

#include <algorithm>
#include <cmath>

namespace TolvekEngine
{
namespace
{

float& Axis(float3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

float Axis(const float3& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The box over every vertex, starting from the origin so that it always contains it.
void ComputeBox(const std::vector<MeshRenderer>& renderers, float3& minimum, float3& maximum)
{
    minimum = float3{};
    maximum = float3{};
    for (const MeshRenderer& renderer : renderers)
    {
        for (const MeshVertex& vertex : renderer.mMesh.mVertices)
        {
            minimum = {std::min(minimum.x, vertex.mPosition.x),
                       std::min(minimum.y, vertex.mPosition.y),
                       std::min(minimum.z, vertex.mPosition.z)};
            maximum = {std::max(maximum.x, vertex.mPosition.x),
                       std::max(maximum.y, vertex.mPosition.y),
                       std::max(maximum.z, vertex.mPosition.z)};
        }
    }
}

} // namespace

bool Model::Build(const std::string& id, const std::string& path, const std::vector<Mesh>& meshes,
                  bool normalize)
{
    mId = id;
    mPath = path;
    mRenderers = std::make_shared<std::vector<MeshRenderer>>();
    mRenderers->reserve(meshes.size());
    for (const Mesh& mesh : meshes)
        mRenderers->emplace_back(mesh);
    if (normalize)
        Normalize();
    return true;
}

bool Model::Import(const std::string& id, const std::string& path, bool normalize)
{
    mPath = path;
    mId = id;
    mRenderers = std::make_shared<std::vector<MeshRenderer>>();
    std::vector<Mesh> meshes;
    if (!AssetHelper::ImportModel(path, meshes))
        return false;
    for (const Mesh& mesh : meshes)
        mRenderers->emplace_back(mesh);
    if (normalize)
        Normalize();
    return true;
}

void Model::Normalize()
{
    float3 minimum;
    float3 maximum;
    ComputeBox(*mRenderers, minimum, maximum);
    const float3 extent{maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z};
    const float diagonal =
        std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
    // A model with every vertex at the origin has nothing to scale.
    if (diagonal > 0.0f)
    {
        for (MeshRenderer& renderer : *mRenderers)
        {
            for (MeshVertex& vertex : renderer.mMesh.mVertices)
            {
                for (int axis = 0; axis < 3; ++axis)
                {
                    // An axis of extent 0 (a flat model in a plane through the origin) has
                    // every coordinate 0 already; the factor would be 0 / 0.
                    const float e = Axis(extent, axis);
                    if (e == 0.0f)
                        continue;
                    float& c = Axis(vertex.mPosition, axis);
                    c = (c - (Axis(minimum, axis) + e * 0.5f)) * ((e / diagonal) / e * 2.0f);
                }
            }
        }
    }
    ComputeBox(*mRenderers, mMin, mMax);
}

void Model::SetModelMatrix(const float4x4& matrix)
{
    for (MeshRenderer& renderer : *mRenderers)
    {
        renderer.mModelMatrix = matrix;
        if (renderer.mVBO == 0)
            continue;
        glBindBuffer(GL_ARRAY_BUFFER, renderer.mVBO);
        glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float4x4), matrix.Data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

} // namespace TolvekEngine
