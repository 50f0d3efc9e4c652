#include "engine/graphics/assets/SkeletalModelFile.h"

#include "engine/core/Logger.h"
#include "engine/systems/SkeletalModel.h"

namespace TolvekEngine::AssetHelper
{

bool ImportSkeletalModel(const std::string& path, std::vector<SkeletalMesh>&, float4x4&,
                         std::vector<AnimationSequence>&)
{
    TV_ENGINE_LOG()->error("AssetHelper::ImportSkeletalModel (UNABLE TO LOAD FILE): {0}", path);
    return false;
}

bool GenerateSkeletalModelFile(const std::string&, const std::string& sourcePath,
                               const std::string&, SkeletalModel&)
{
    TV_ENGINE_LOG()->error("AssetHelper::GenerateSkeletalModelFile (UNABLE TO LOAD FILE): {0}",
                           sourcePath);
    return false;
}

bool LoadSkeletalModel(const std::string& path, SkeletalModel&)
{
    TV_ENGINE_LOG()->error("AssetHelper::LoadSkeletalModel (UNABLE TO LOAD FILE): {0}", path);
    return false;
}

} // namespace TolvekEngine::AssetHelper
