/*
 * Shows the current folder as a filterable list and acts on double clicks and drops. Update draws
 * the path and calls DrawContent, which lists the folder again only when mRefresh is set, then
 * draws the entries and any open preview. OpenEntry starts an outside program, opens the preview
 * popup or changes folder; a folder change sets mRefresh, so the new list appears on the next
 * draw. The preview texture is held only weakly, and DrawPreview loads it when the pointer has
 * expired.
 */
#include "editor/browser/ContentBrowser.h"

#include "editor/EditorOperations.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/graphics/assets/ResourceManager.h"
#include "platform/Process.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace TolvekEditor
{
namespace
{
constexpr float kPreviewSize = 400.0f;
constexpr float kFilterWidth = 120.0f;
constexpr float kFooterHeight = 60.0f;

// The size test comes first because the unsigned subtraction would wrap for a shorter text. For
// "a.texture" and ".texture", 9 - 8 = 1, so the comparison starts at index 1. Case matters.
bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
} // namespace

// A relative path is resolved against the process's working directory; if that fails, the native
// path is used as it is. lexically_normal then folds parts such as "a/../b" into "b" without
// reading the disk.
std::string AbsoluteNativePath(const std::string& storedPath)
{
    const std::filesystem::path native = TolvekEngine::ToNativePath(storedPath);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(native, error);
    return (error ? native : absolute).lexically_normal().string();
}

void ContentBrowser::Update()
{
    // Resets the outer window's scroll on each draw, so the path line stays in view.
    ImGui::SetScrollX(0.0f);
    ImGui::SetScrollY(0.0f);
    ImGui::TextUnformatted("Path: ");
    ImGui::SameLine();
    ImGui::TextUnformatted(
        TolvekEngine::FileSystem::GetInstance().GetRelativeCurrentFolder().c_str());
    ImGui::Separator();
    DrawContent();
}

void ContentBrowser::DrawContent()
{
    auto& files = TolvekEngine::FileSystem::GetInstance();
    // Leaves 60 units of the window's height outside the list: a window 400 high gives a region of
    // 340.
    const ImVec2 size(ImGui::GetContentRegionAvail().x, ImGui::GetWindowHeight() - kFooterHeight);
    if (ImGui::BeginChild("CB_Content", size, mChildFlags != 0))
    {
        ImGui::SameLine();
        if (ImGui::Button("Back"))
        {
            files.GoToParent();
            mRefresh = true;
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(kFilterWidth);
        if (ImGui::InputText("Filter", mNameFilter.InputBuf, IM_ARRAYSIZE(mNameFilter.InputBuf)))
            mNameFilter.Build();

        // Runs after "Back", so going up shows the parent's entries in the same draw. mRefresh
        // starts true, which fills the list the first time.
        if (mRefresh)
        {
            mEntries.clear();
            files.ListFolder(mEntries, "");
            mRefresh = false;
        }

        // Copied: a double click may list another folder while the walk is running.
        const std::vector<std::string> entries = mEntries;
        // Names are unique within a folder, so each entry's label is its id.
        for (const std::string& entry : entries)
        {
            const std::string name = files.GetFileName(entry);
            if (!mNameFilter.PassFilter(name.c_str()))
                continue;
            const bool clicked =
                ImGui::Selectable(name.c_str(), mSelected, ImGuiSelectableFlags_AllowDoubleClick);
            // Selectable reports left clicks only; the right double click is read on the
            // hovered entry.
            if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Right))
            {
                TV_ENGINE_LOG()->info("RMB HIT");
                break;
            }
            if (clicked && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            {
                OpenEntry(entry);
                mSelected = false;
                break;
            }
            int kind = 0;
            // An entry that has no known file type and is not a folder cannot be dragged, but it
            // can still receive a drop below.
            if (files.TryGetFileType(entry, kind) || files.IsFolder(entry))
                AssetDragSource(entry, "FILE", entry);
            AcceptDrop();
        }

        if (mPreviewOpen)
            DrawPreview(mPreviewName);
    }
    // ImGui requires EndChild even when BeginChild returned false, so it stays outside the if.
    ImGui::EndChild();
}

void ContentBrowser::OpenEntry(const std::string& entry)
{
    auto& files = TolvekEngine::FileSystem::GetInstance();
    int kind = 0;
    if (files.TryGetFileType(entry, kind))
    {
        if (kind == TolvekEngine::FileSystem::kDocument)
        {
            const std::string resolved = files.ResolveFile(entry);
            if (!resolved.empty() &&
                !TolvekEngine::Platform::StartProcess({"xdg-open", AbsoluteNativePath(resolved)}))
                TV_ENGINE_LOG()->error("[EDITOR] {0} could not be opened with its program",
                                       resolved);
        }
        else if (kind == TolvekEngine::FileSystem::kImage)
        {
            mPreviewOpen = true;
            mPreviewName = files.GetFileNameWithExtension(entry);
            // ImGui derives a popup's id from its title and the current id stack. OpenPopup and
            // BeginPopupModal must therefore use the same name inside the same child region, as
            // they do here and in DrawContent.
            ImGui::OpenPopup(mPreviewName.c_str());
            DrawPreview(mPreviewName);
        }
        return;
    }
    if (files.IsFolder(entry))
    {
        const std::string folder = files.ResolveFolder(entry);
        if (!folder.empty() && files.IsFolder(folder))
        {
            mRefresh = true;
            files.ChangeFolder(folder);
        }
        return;
    }
    // Gone from the disk since it was listed: the resolver logs it.
    files.ResolveFile(entry);
}

// Takes the texture from the resource manager if it is known by this file name, otherwise resolves
// the file and adds it first. When neither gives a texture, mPreviewTexture stays as it was, so an
// expired one is tried again on the next draw of the popup.
void ContentBrowser::LoadPreviewTexture(const std::string& name)
{
    auto& resources = TolvekEngine::ResourceManager::GetInstance();
    std::shared_ptr<TolvekEngine::ResTexture> texture;
    if (resources.Exists(name))
        texture = resources.Get<TolvekEngine::ResTexture>(name);
    else
    {
        const std::string resolved = TolvekEngine::FileSystem::GetInstance().ResolveFile(name);
        int status = -1;
        if (!resolved.empty() && resources.AddTexture(status, resolved, "", ""))
            texture = resources.Get<TolvekEngine::ResTexture>(name);
    }
    if (!texture)
        return;
    if (!texture->IsLoaded())
    {
        // A texture file is read as the renderer reads it; any other image is decoded here.
        const std::string path = texture->GetPath();
        if (EndsWith(path, ".texture"))
            texture->mTexture.LoadFromFile(path);
        else
            texture->mTexture.LoadFromImage(path);
        // Set after either loader, so later previews of this resource skip the file.
        texture->mLoaded = true;
    }
    mPreviewTexture = texture;
}

void ContentBrowser::DrawPreview(const std::string& name)
{
    // False when no popup of this title is open; EndPopup may only be called after a true result.
    if (!ImGui::BeginPopupModal(name.c_str()))
        return;
    if (mPreviewTexture.expired())
        LoadPreviewTexture(name);
    // lock() keeps the texture alive while its id is used. An id of 0 draws no image, but the
    // close button still appears.
    if (const auto texture = mPreviewTexture.lock(); texture && texture->mTexture.mId != 0)
        ImGui::Image(
            reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture->mTexture.mId)),
            ImVec2(kPreviewSize, kPreviewSize), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f),
            ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f));
    ImGui::NewLine();
    if (ImGui::Button("Close Preview"))
    {
        mPreviewOpen = false;
        // Gives up the preview's hold on the resource through the manager.
        TolvekEngine::ResourceManager::GetInstance().ReleaseReference(mPreviewTexture);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

bool ContentBrowser::AcceptDrop()
{
    // The frame also offers the window's own last item (the list region) after the entries;
    // a payload an entry took this frame is not taken twice.
    if (mDropFrame == ImGui::GetFrameCount() || !ImGui::BeginDragDropTarget())
        return false;
    bool taken = false;
    // Stops at the first type accepted, so one drop is reported once.
    for (const char* type : {"FOLDER", "FILE"})
    {
        const ImGuiPayload* payload = ImGui::AcceptDragDropPayload(type);
        if (!payload)
            continue;
        // Bounded by DataSize because the payload need not end in a zero. If a zero does come
        // earlier, the path ends there: 8 bytes starting with "a.png" and a zero give 5
        // characters.
        const std::string path(static_cast<const char*>(payload->Data),
                               strnlen(static_cast<const char*>(payload->Data),
                                       static_cast<std::size_t>(payload->DataSize)));
        // The second letter tells the two types apart: 'O' in "FOLDER", 'I' in "FILE".
        TV_ENGINE_LOG()->info(type[1] == 'O' ? "Folder Received." : "File Received.");
        std::cout << path << std::endl;
        TV_ENGINE_LOG()->info("{0}", path);
        taken = true;
        mDropFrame = ImGui::GetFrameCount();
        break;
    }
    ImGui::EndDragDropTarget();
    return taken;
}

} // namespace TolvekEditor
