/*
 * Draws the editing form for the material held by MaterialEditor and writes widget changes
 * straight into that material. Each frame refills the name buffer if asked, lets the combo
 * exchange the material for one of another class, draws the panel of the current class and last
 * handles the buttons. Texture paths take a longer way: the text sits in a buffer of the window
 * until a field reports a change, then the path is converted and the texture loaded. The reload
 * flag is shared with MaterialEditor and is lowered by the texture rows, so the name has to be
 * copied before the panel is drawn.
 */
#include "editor/tools/MaterialEditorWindow.h"

#include "engine/core/Logger.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/BlinnTextureMaterial.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/PBRAlbedoMaterial.h"
#include "engine/graphics/PBRAlbedoTextureMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/PBRTextureMaterial.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "engine/graphics/assets/TextureFile.h"

#include <imgui.h>
#include <string>

namespace TolvekEditor
{
namespace
{

using namespace TolvekEngine;

// One texture field of a panel: its labels, the path member and the texture it loads.
struct TextureRow
{
    const char* mLabel;
    const char* mUpdate;
    const char* mBrowse;
    const char* mClear;
    // A pointer to the whole array rather than to its first character: the size stays part of the
    // type, which CopyToBuffer and TexturePathField both need.
    char (*mBuffer)[MaterialEditor::kPathSize];
    std::string* mPath;
    TextureReference* mTexture;
};

// Draws the fields; a reported change turns the path member into its texture file and loads
// it. An empty path names no image and is left alone.
void TextureRows(std::initializer_list<TextureRow> rows, bool& reload)
{
    // The flag is MaterialEditor's own, passed by reference, so all rows are filled in one go
    // before it is lowered. A path of 600 characters shows its first 511, followed by the
    // terminator.
    if (reload)
    {
        for (const TextureRow& row : rows)
            CopyToBuffer(*row.mBuffer, *row.mPath);
        reload = false;
    }
    for (const TextureRow& row : rows)
    {
        // The field call comes first in the condition because it also draws the widgets and so has
        // to run on every frame; the test for an empty path matters only after a reported change.
        if (!MaterialEditor::TexturePathField(row.mLabel, row.mUpdate, row.mBrowse, row.mClear,
                                              *row.mBuffer, *row.mPath) ||
            row.mPath->empty())
            continue;
        // The conversion writes its result into the path member, so the input is copied first. The
        // copy also serves the log and the comparison that decides whether the field needs new
        // text.
        const std::string source = *row.mPath;
        // A failed conversion does not end the row: the load below is still tried with whatever
        // name the path member then holds.
        if (!AssetHelper::ConvertTexture(source, *row.mPath))
            TV_ENGINE_LOG()->error("MaterialEditorWindow (texture not converted: {0})", source);
        // The field shows the texture file the material now names (a cleared field stays
        // empty: its path was already one).
        if (*row.mPath != source)
            CopyToBuffer(*row.mBuffer, *row.mPath);
        LoadTextureByName(*row.mPath, *row.mTexture);
    }
}

void ColourSlider(const char* label, float3& colour)
{
    // ImGui reads and writes three floats from this address, so x, y and z of float3 have to lie
    // next to each other in that order.
    ImGui::SliderFloat3(label, &colour.x, 0.0f, 1.0f);
}

void ColourEdit(const char* label, float3& colour)
{
    ImGui::ColorEdit3(label, &colour.x, ImGuiColorEditFlags_NoAlpha);
}

void BlinnColours(TexturedBlinnMaterial& m)
{
    ColourSlider("Ambient", m.mAmbient);
    ColourSlider("Diffuse", m.mDiffuse);
    ColourSlider("Specular", m.mSpecular);
}

} // namespace

void MaterialEditorWindow::Update()
{
    MaterialEditor& editor = MaterialEditor::GetInstance();
    // Panels without texture rows leave the flag up, and the name is then copied again on each
    // frame. Typed text survives this because the input below stores every edit in mName at once.
    if (editor.mReloadBuffers)
        CopyToBuffer(mNameBuffer, editor.mName);
    if (ImGui::InputText("Name##material_editor_window_id", mNameBuffer, sizeof(mNameBuffer)))
        editor.mName = mNameBuffer;

    // The combo writes into mType itself, so the earlier value is kept to notice a new choice.
    const int before = editor.mType;
    ImGui::Combo("Select Material", &editor.mType, MaterialEditor::kTypeLabels.data(),
                 static_cast<int>(MaterialEditor::kTypeLabels.size()));
    ImGui::NewLine();
    if (editor.mType != before)
    {
        // The combo index is used directly on MaterialTypeNames, so the labels and the names must
        // keep the same order. If no material comes back, the editor is reset and the combo
        // returns to entry 0.
        std::shared_ptr<Material> clone =
            MaterialManager::GetInstance().CreateMaterial(MaterialTypeNames[editor.mType]);
        if (clone)
        {
            // The slot stays: "Update" puts the new class in the edited material's place.
            editor.mMaterial = std::move(clone);
            editor.mReloadBuffers = true;
            TV_ENGINE_LOG()->debug("Success");
        }
        else
            editor.Reset();
    }

    // The panel follows the combo so that a newly chosen class is drawn in the same frame, and
    // precedes the buttons because they can drop the material it works on.
    DrawPanel(editor);

    ImGui::NewLine();
    ImGui::NewLine();
    if (ImGui::Button("Add"))
        editor.AddMaterial();
    ImGui::SameLine();
    if (ImGui::Button("Update"))
        editor.UpdateMaterial();
    ImGui::SameLine();
    if (ImGui::Button("Close"))
    {
        // Closing does not undo anything: slider and texture changes were made on the material
        // itself and remain there if it is registered.
        editor.Reset();
        mOpen = false;
    }
}

void MaterialEditorWindow::DrawPanel(MaterialEditor& editor)
{
    Material* material = editor.mMaterial.get();
    // The casts below are unchecked, so the material's real class has to match the combo index
    // first. This also covers an index set without a matching material.
    if (!material || MaterialEditor::GetTypeIndex(material->mTypeName) != editor.mType)
        return;
    bool& reload = editor.mReloadBuffers;
    // The case numbers are positions in kTypeLabels: 3 is "PBR" and is cast to PBRMaterial. Moving
    // a label means moving its case too.
    switch (editor.mType)
    {
    case 1:
    {
        auto& m = static_cast<BlinnMaterial&>(*material);
        ColourSlider("Ambient", m.mAmbient);
        ColourSlider("Diffuse", m.mDiffuse);
        ColourSlider("Specular", m.mSpecular);
        break;
    }
    case 2:
    {
        auto& m = static_cast<BlinnTextureMaterial&>(*material);
        BlinnColours(m);
        // The text after ## is not displayed but counts towards the ImGui id, which keeps the two
        // "Update" buttons apart.
        TextureRows(
            {{"Diffuse Texture Path##blinn_texture_diffuse_path",
              "Update##blinn_texture_diffuse_path", "Browse...##blinn_texture_diffuse_browse",
              "Clear##blinn_texture_diffuse_clear", &mBlinnDiffuse, &m.mDiffuseTextureName,
              &m.mDiffuseTexture},
             {"Specular Texture Path##blinn_texture_specular_path",
              "Update##blinn_texture_specular_path", "Browse...##blinn_texture_specular_browse",
              "Clear##blinn_texture_specular_clear", &mBlinnSpecular, &m.mSpecularTextureName,
              &m.mSpecularTexture}},
            reload);
        break;
    }
    case 3:
    {
        auto& m = static_cast<PBRMaterial&>(*material);
        ColourEdit("Albedo", m.mAlbedo);
        ImGui::SliderFloat("Metallic", &m.mMetallic, 0.0f, 1.0f);
        ImGui::SliderFloat("Roughness", &m.mRoughness, 0.0f, 1.0f);
        ImGui::SliderFloat("Ao", &m.mAo, 0.0f, 1.0f);
        break;
    }
    case 4:
    {
        auto& m = static_cast<PBRTextureMaterial&>(*material);
        // Each row has its own element of mPbrTexture, 0 for albedo up to 4 for ao. Two rows
        // sharing an element would overwrite each other's typed text.
        TextureRows(
            {{"Albedo Texture Path##pbr_texture_albedo_path", "Update##pbr_texture_albedo_path",
              "Browse...##pbr_texture_albedo_browse", "Clear##pbr_texture_albedo_clear",
              &mPbrTexture[0], &m.mAlbedoName, &m.mAlbedoTexture},
             {"Metallic Texture Path##pbr_texture_metallic_path",
              "Update##pbr_texture_metallic_path", "Browse...##pbr_texture_metallic_browse",
              "Clear##pbr_texture_metallic_clear", &mPbrTexture[1], &m.mMetallicName,
              &m.mMetallicTexture},
             {"Roughness Texture Path##pbr_texture_roughness_path",
              "Update##pbr_texture_roughness_path", "Browse...##pbr_texture_roughness_browse",
              "Clear##pbr_texture_roughness_clear", &mPbrTexture[2], &m.mRoughnessName,
              &m.mRoughnessTexture},
             {"Normal Texture Path##pbr_texture_normal_path", "Update##pbr_texture_normal_path",
              "Browse...##pbr_texture_normal_browse", "Clear##pbr_texture_normal_clear",
              &mPbrTexture[3], &m.mNormalName, &m.mNormalTexture},
             {"Ao Texture Path##pbr_texture_ao_path", "Update##pbr_texture_ao_path",
              "Browse...##pbr_texture_ao_browse", "Clear##pbr_texture_ao_clear", &mPbrTexture[4],
              &m.mAoName, &m.mAoTexture}},
            reload);
        break;
    }
    case 5:
    {
        auto& m = static_cast<PBRAlbedoMaterial&>(*material);
        ColourEdit("Albedo", m.mAlbedo);
        // Albedo is a plain colour in this class, so the texture rows start with metallic at
        // element 0.
        TextureRows(
            {{"Metallic Texture Path##pbr_albedo_metallic_path", "Update##pbr_albedo_metallic_path",
              "Browse...##pbr_albedo_metallic_browse", "Clear##pbr_albedo_metallic_clear",
              &mPbrAlbedo[0], &m.mMetallicName, &m.mMetallicTexture},
             {"Roughness Texture Path##pbr_albedo_roughness_path",
              "Update##pbr_albedo_roughness_path", "Browse...##pbr_albedo_roughness_browse",
              "Clear##pbr_albedo_roughness_clear", &mPbrAlbedo[1], &m.mRoughnessName,
              &m.mRoughnessTexture},
             {"Normal Texture Path##pbr_albedo_normal_path", "Update##pbr_albedo_normal_path",
              "Browse...##pbr_albedo_normal_browse", "Clear##pbr_albedo_normal_clear",
              &mPbrAlbedo[2], &m.mNormalName, &m.mNormalTexture},
             {"Ao Texture Path##pbr_albedo_ao_path", "Update##pbr_albedo_ao_path",
              "Browse...##pbr_albedo_ao_browse", "Clear##pbr_albedo_ao_clear", &mPbrAlbedo[3],
              &m.mAoName, &m.mAoTexture}},
            reload);
        break;
    }
    case 6:
    {
        auto& m = static_cast<TextureMaterial2D&>(*material);
        // The button labels equal those of the diffuse row in case 2; the ids do not clash within
        // a frame because the switch draws one panel.
        TextureRows(
            {{"Texture Path##blinn_texture_diffuse_path", "Update##blinn_texture_diffuse_path",
              "Browse...##blinn_texture_diffuse_browse", "Clear##blinn_texture_diffuse_clear",
              &mTexture2D, &m.mDiffuseTextureName, &m.mDiffuseTexture}},
            reload);
        break;
    }
    case 7:
    {
        auto& m = static_cast<PBRAlbedoTextureMaterial&>(*material);
        // The path is the only field here that needs the buffer and the reload flag; the three
        // sliders below act on the material directly.
        TextureRows(
            {{"Albedo Texture Path##pbr_albedo_texture__path", "Update##pbr_albedo_texture_update",
              "Browse...##pbr_albedo_texture_browse", "Clear##pbr_albedo_texture_clear",
              &mAlbedoTexture, &m.mAlbedoTextureName, &m.mAlbedoTexture}},
            reload);
        ImGui::SliderFloat("Metallic", &m.mMetallic, 0.0f, 1.0f);
        ImGui::SliderFloat("Roughness", &m.mRoughness, 0.0f, 1.0f);
        ImGui::SliderFloat("Ao", &m.mAo, 0.0f, 1.0f);
        break;
    }
    default:
        break;
    }
}

} // namespace TolvekEditor
