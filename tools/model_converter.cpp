// Turns source models (OBJ and the other formats the importer reads) into the engine's own
// ".model" files with the same writer the editor's model tool uses, so that shipped models are
// made exactly as a user would make them.
//
// Usage: model_converter NAME SOURCE OUTPUT [--normalize]
//   NAME    the id stored in the file (render components name the model by it)
//   SOURCE  the source model
//   OUTPUT  the ".model" file written (replaced whole)
// Paths may use '/' or '\'. The exit status is 0 when the file was written.

#include "engine/graphics/Model.h"
#include "engine/graphics/assets/ModelFile.h"

#include <cstdio>
#include <string>

namespace
{

int Usage()
{
    std::fprintf(stderr, "usage: model_converter NAME SOURCE OUTPUT [--normalize]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5)
        return Usage();
    bool normalize = false;
    if (argc == 5)
    {
        if (std::string(argv[4]) != "--normalize")
            return Usage();
        normalize = true;
    }
    const std::string name = argv[1];
    if (name.empty())
        return Usage();

    TolvekEngine::Model model;
    if (!TolvekEngine::AssetHelper::GenerateModelFile(name, argv[2], argv[3], normalize, model))
    {
        std::fprintf(stderr, "model_converter: could not write %s from %s\n", argv[3], argv[2]);
        return 1;
    }
    std::size_t vertices = 0;
    std::size_t triangles = 0;
    for (const auto& renderer : *model.mRenderers)
    {
        vertices += renderer.mMesh.mVertices.size();
        triangles += renderer.mMesh.mIndices.size() / 3;
    }
    std::printf("%s: %zu meshes, %zu vertices, %zu triangles, box (%g %g %g) to (%g %g %g)\n",
                argv[3], model.mRenderers->size(), vertices, triangles, model.mMin.x, model.mMin.y,
                model.mMin.z, model.mMax.x, model.mMax.y, model.mMax.z);
    return 0;
}
