#pragma once

#include <cstdint>
#include <string>

namespace TolvekEditor
{

// The one static model being added or re-imported, shared by the model outliner and the
// model editor window.
class ModelEditor
{
public:
    static constexpr int kNameSize = 128;
    static constexpr int kPathSize = 512;

    static ModelEditor& GetInstance();

    // The window filed under "ModelEditorWindow" opens; with reset the state is cleared first.
    static void OpenWindow(bool reset);
    // No model, name and path empty, buffers to be refilled.
    void Clear();
    // A new model from the source file under the name; the window opens.
    void SetSource(const std::string& path, const std::string& name);
    // Imports the source, writes "Assets\\GameAssets\\Models\\<name>.model" and registers the
    // model, then clears the state. An empty name, a name that is not a plain file name, an id
    // already loaded or a failed import writes nothing and keeps the state (logged).
    void AddModel(bool normalize);
    // Re-imports the source into the selected model's slot (its new renderers drawn from the
    // next frame on, the old ones released); no file is written and the state stays. Without
    // a selection, with a name held by another model or a failed import nothing changes
    // (logged).
    void UpdateModel(bool normalize);

    int32_t mModelIndex = -1;
    std::string mName;
    std::string mSourcePath;
    bool mReloadBuffers = true;

private:
    ModelEditor() = default;
};

// Whether a name can be a file's name in an asset folder: not empty, no separator, no ".."
// and no control character.
bool IsPlainFileName(const std::string& name);

} // namespace TolvekEditor
