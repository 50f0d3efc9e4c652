#pragma once

#include <cstdint>
#include <string>

namespace TolvekEditor
{

// The one instance model being added or re-imported, shared by the instance-model outliner
// and its editor window.
class InstanceModelEditor
{
public:
    static constexpr int kNameSize = 128;
    static constexpr int kPathSize = 512;

    static InstanceModelEditor& GetInstance();

    // The window filed under "InstanceModelEditorWindow" opens; with reset the state is
    // cleared first.
    static void OpenWindow(bool reset);
    // No instance model, the three strings empty, buffers to be refilled.
    void Clear();
    // A new instance model from the source file under the name; the window opens.
    void SetSource(const std::string& path, const std::string& name);
    // Imports the source as an instance model of the material and registers it, then clears
    // the state; an unknown material, an id already loaded or a failed import changes nothing
    // (logged).
    void AddModel();
    // Re-imports the source into the selected slot (new renderers ready before the old ones
    // are released); the state stays. Without a selection, with an unknown material, a name
    // held by another instance model or a failed import nothing changes (logged).
    void UpdateModel();

    int32_t mModelIndex = -1;
    std::string mName;
    std::string mMaterialName;
    std::string mSourcePath;
    bool mReloadBuffers = true;

private:
    InstanceModelEditor() = default;
};

} // namespace TolvekEditor
