#pragma once

// The conversion of an imported assimp scene into skinned meshes and clips, behind
// AssetHelper::ImportSkeletalModel; tests hand it scenes built in memory.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/SkeletalMesh.h"
#include "engine/systems/AnimatorData.h"

#include <string>
#include <vector>

struct aiScene;

namespace TolvekEngine::AssetHelper
{

// Appends the scene's meshes (node tree order) and animations and sets globalInverse to the
// inverse of the root transform (the identity, with a warning, when it has none). path only
// names the source in messages.
void ConvertSkeletalScene(const aiScene& scene, const std::string& path,
                          std::vector<SkeletalMesh>& meshes, float4x4& globalInverse,
                          std::vector<AnimationSequence>& sequences);

} // namespace TolvekEngine::AssetHelper
