#pragma once

#include "engine/graphics/IModel.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/NormalizePositions.h"
#include "engine/graphics/assets/ModelFile.h"

#include <string>
#include <vector>

namespace TolvekEngine
{

// A named instanced model: one renderer R (an instanced renderer made from a MeshRenderer)
// per mesh, in mesh order, with the source it came from and its material. Built without GL
// objects; Init makes them. Copies copy every renderer and so share their GL objects.
template <typename R> class ModelInstance : public IModel
{
public:
    ModelInstance() = default;
    // One renderer per mesh renderer, each a copy of it with no instance; positions
    // normalised over the whole model. No GL objects are made.
    ModelInstance(const std::string& id, const std::vector<MeshRenderer>& meshes) : mId(id)
    {
        mRenderers.reserve(meshes.size());
        for (const MeshRenderer& mesh : meshes)
            mRenderers.emplace_back(mesh);
        NormalizeVertices();
    }

    void Init() override
    {
        for (R& renderer : mRenderers)
            renderer.Init();
    }
    void Draw() override
    {
        for (R& renderer : mRenderers)
            renderer.Draw();
    }
    void Clear() override
    {
        for (R& renderer : mRenderers)
            renderer.Clear();
    }
    void Destroy() override
    {
        for (R& renderer : mRenderers)
            renderer.Destroy();
    }

    // Replaces the model with the meshes of the source model at path, normalised, and stores
    // the names and the material slot. A source that cannot be imported (logged by the
    // importer) leaves the model without renderers and gives false.
    bool Load(const std::string& id, const std::string& path, const std::string& material,
              int materialIndex = 0)
    {
        mPath = path;
        mId = id;
        mMaterial = material;
        mMaterialIndex = materialIndex;
        mRenderers.clear();
        std::vector<Mesh> meshes;
        const bool imported = AssetHelper::ImportModel(path, meshes);
        mRenderers.reserve(meshes.size());
        for (const Mesh& mesh : meshes)
            mRenderers.emplace_back(MeshRenderer(mesh));
        NormalizeVertices();
        return imported;
    }

    // Centres and scales the vertex positions of all renderers together so that the box
    // around them and the origin has a diagonal of 2 (as a static model's normalising does);
    // the model keeps no box.
    void NormalizeVertices()
    {
        std::vector<Mesh*> meshes;
        meshes.reserve(mRenderers.size());
        for (R& renderer : mRenderers)
            meshes.push_back(&renderer.mMesh);
        NormalizePositions(meshes);
    }

    std::vector<R> mRenderers;
    std::string mId;
    // The source model; empty for built-in models.
    std::string mPath;
    std::string mMaterial;
    // The material's slot, 0 (the default material) until the loader sets it.
    int mMaterialIndex = 0;
};

} // namespace TolvekEngine
