#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Model.h"

#include <string>
#include <vector>

// Static models: importing source models (OBJ, FBX, Collada, ... through assimp) into meshes,
// and the engine's own model files (".model"). A model file is little-endian: body length
// (u64, not trusted), name length and name, minimum and maximum (3 x float32 each), mesh count
// (u64), then per mesh: vertex count V, vertex byte count (V x 44), V vertices of 44 bytes,
// index count I, index byte count (I x 4), I u32 indices (a triangle list).
namespace TolvekEngine::AssetHelper
{

// Appends one mesh per mesh reference of the source model's node tree (depth first, node
// transformations ignored; a source whose "UpAxis" is 2 is turned so that +Z becomes +Y).
// Only triangles are kept; a mesh without any is skipped with a warning. Missing colours
// read (1, 0, 0), missing uvs and normals 0. False, with two error lines, when the source
// cannot be imported.
bool ImportModel(const std::string& path, std::vector<Mesh>& meshes);

// Imports sourcePath, builds the model named name (normalised when asked) with path
// outputPath into model, and writes it whole as a model file. False when the import or the
// write fails; a failed write keeps the old file.
bool GenerateModelFile(const std::string& name, const std::string& sourcePath,
                       const std::string& outputPath, bool normalize, Model& model);

// Reads a model file into model (id = the stored name, path = path, one renderer per mesh,
// no GL objects). Every count is checked against the bytes left; a malformed file is refused
// ("AssetHelper::LoadModel (MALFORMED FILE): " + path), leaving model untouched.
bool LoadModel(const std::string& path, Model& model);

} // namespace TolvekEngine::AssetHelper

namespace TolvekEngine
{

// The first mesh of "Assets/GameAssets/Models/BasicModels/cube.obj"; empty when there is none.
Mesh CreateCubeMesh();

} // namespace TolvekEngine
