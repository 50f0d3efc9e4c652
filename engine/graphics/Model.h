#pragma once

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace TolvekEngine
{

// A static model: a named list of mesh renderers with a bounding box. Copies share the
// renderer list, so initialising the renderers of one copy initialises them for all.
struct Model
{
    std::shared_ptr<std::vector<MeshRenderer>> mRenderers =
        std::make_shared<std::vector<MeshRenderer>>();
    float3 mMin;
    float3 mMax;
    std::string mId;
    std::string mPath;

    // Sets id and path and gives the model a new renderer list, one renderer per mesh in
    // order (no GL objects); normalises when asked. Returns true.
    bool Build(const std::string& id, const std::string& path, const std::vector<Mesh>& meshes,
               bool normalize);
    // Sets id and path and a new renderer list holding one renderer per mesh imported from
    // the source model, normalised when asked. False when the import fails (the list stays
    // empty).
    bool Import(const std::string& id, const std::string& path, bool normalize);
    // Centres the vertices on their box's centre and scales them uniformly so that the box's
    // diagonal becomes 2; the box always contains the origin. An axis of extent 0 keeps its
    // coordinates; a box of diagonal 0 leaves the model as it is. Recomputes the box.
    void Normalize();
    // Stores the matrix in every renderer and uploads it into each one's instance buffer
    // (renderers without GL objects only store it).
    void SetModelMatrix(const float4x4& matrix);
};

} // namespace TolvekEngine
