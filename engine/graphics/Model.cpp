/*
 * Turns meshes into a list of renderers, optionally normalised, and passes a model matrix on to
 * them. Building makes no GL objects; those come from each renderer's Init.
 */
#include "engine/graphics/Model.h"

#include "engine/graphics/NormalizePositions.h"
#include "engine/graphics/assets/ModelFile.h"

#include <glad/gl.h>

namespace TolvekEngine
{

bool Model::Build(const std::string& id, const std::string& path, const std::vector<Mesh>& meshes,
                  bool normalize)
{
    mId = id;
    mPath = path;
    // A fresh list rather than a cleared one, because copies of this model may still share the old
    // list.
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
    // Collects all meshes so that they are scaled as one model and keep their relative places.
    std::vector<Mesh*> meshes;
    for (MeshRenderer& renderer : *mRenderers)
        meshes.push_back(&renderer.mMesh);
    NormalizePositions(meshes);
    PositionBounds({meshes.begin(), meshes.end()}, mMin, mMax);
}

// Copies share the renderers, so a matrix set through one copy applies to all of them.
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
