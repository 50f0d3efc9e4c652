#pragma once

// Skinned models on disk: the import of an animated source model through assimp, and the
// engine's own skeletal model file (".sa"), written and read whole.

#include "engine/core/math/MathTypes.h"
#include "engine/graphics/SkeletalMesh.h"
#include "engine/systems/AnimatorData.h"

#include <string>
#include <string_view>
#include <vector>

namespace TolvekEngine
{

class SkeletalModel;

namespace AssetHelper
{

// Appends one skinned mesh per mesh reference of the source's node tree and one clip per source
// animation, and sets globalInverse to the inverse of the root transform. False (two error
// lines) when the source cannot be read.
bool ImportSkeletalModel(const std::string& path, std::vector<SkeletalMesh>& meshes,
                         float4x4& globalInverse, std::vector<AnimationSequence>& sequences);

// Imports sourcePath, builds model from it (path outputPath) and writes the ".sa" file
// outputPath. False when the import or the write fails; an old file is then left as it was.
bool GenerateSkeletalModelFile(const std::string& name, const std::string& sourcePath,
                               const std::string& outputPath, SkeletalModel& model);

// Reads a ".sa" file into model. False, with a message naming the failure, when the file cannot
// be read or is malformed; model is then left as it was.
bool LoadSkeletalModel(const std::string& path, SkeletalModel& model);

// The bytes of model's ".sa" file: map entries sorted by name and padding as zeros, so that a
// model always gives the same bytes.
std::string SerializeSkeletalModel(const SkeletalModel& model);
// Builds model from the bytes of a ".sa" file; path names it in messages and becomes the model's
// path. Every count and byte count is checked against the bytes left before anything is
// allocated; a malformed file is refused with the failure in capitals, model unchanged.
bool ParseSkeletalModel(std::string_view bytes, const std::string& path, SkeletalModel& model);

} // namespace AssetHelper

} // namespace TolvekEngine
