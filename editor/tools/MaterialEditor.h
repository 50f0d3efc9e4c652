#pragma once

#include "engine/graphics/Material.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace TolvekEditor
{

// The one material being created or edited, shared by the material outliner and the material
// editor window. A material chosen for editing is the registered one itself, so its changes
// show in the scene at once; only "Update" renames and saves it.
class MaterialEditor
{
public:
    // Combo labels of the material classes; entry n edits the class MaterialTypeNames[n].
    static constexpr std::array<const char*, 8> kTypeLabels = {"None",
                                                               "BlinnMaterial",
                                                               "BlinnTextureMaterial",
                                                               "PBR",
                                                               "PBRTextureMaterial",
                                                               "PBRAlbedoMaterial",
                                                               "TextureMaterial2D",
                                                               "PBRAlbedoTextureMaterial"};
    static constexpr int kNameSize = 128;
    static constexpr int kPathSize = 512;

    static MaterialEditor& GetInstance();

    // The window filed under "MaterialEditorWindow" opens.
    static void OpenWindow();

    // Edits the material: its class picks the panel and its manager slot (-1 when not
    // registered) the one "Update" replaces. A class outside the table is logged and leaves
    // the editor without a material slot.
    void SelectMaterial(const std::shared_ptr<TolvekEngine::Material>& material);
    // No material, no slot, class "None", buffers refilled; the name stays.
    void Reset();
    // Registers the material under mName and writes its file. A registered material being
    // edited is added as a copy, so the original keeps its id. A name that is not a plain file
    // name or an id already taken writes nothing and keeps the editor's state (logged).
    void AddMaterial();
    // Renames the registered material to mName, saves it under the new id, then (only when the
    // id changed) deletes the old id's file and renames every component's reference. An id
    // held by another material or a failed write changes nothing (logged).
    void UpdateMaterial();
    // The table index of a class name; 0 when absent.
    static int GetTypeIndex(const std::string& className);

    // A texture field: the path buffer, "update" (the path takes the buffer), "browse" (a
    // chosen file, root-relative, into both; a cancelled dialog changes nothing) and "clear"
    // (the buffer only is emptied). True when the path was set or the field was cleared.
    static bool TexturePathField(const char* label, const char* updateLabel,
                                 const char* browseLabel, const char* clearLabel,
                                 char (&buffer)[kPathSize], std::string& path);

    bool mReloadBuffers = false;
    int32_t mMaterialIndex = -1;
    std::string mName;
    std::shared_ptr<TolvekEngine::Material> mMaterial;
    int32_t mType = 0;

private:
    MaterialEditor() = default;
};

// Copies text into a fixed buffer, cut to fit with its terminator.
inline void CopyToBuffer(char* buffer, std::size_t size, const std::string& text)
{
    const std::size_t count = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(buffer, count);
    buffer[count] = '\0';
}
template <std::size_t N> void CopyToBuffer(char (&buffer)[N], const std::string& text)
{
    CopyToBuffer(buffer, N, text);
}

} // namespace TolvekEditor
