/*
 * Keeps materials in a dense vector and hands out slot numbers that stay put while positions in
 * the vector shift. mIndexTable links the two: a lookup goes from slot to position to material,
 * and GetMaterialIndex goes back from an id to its slot. New materials start as clones of the
 * prototypes registered in the constructor; LoadFile picks one by class name and fills it from
 * JSON, and AddMaterial then assigns the slot. ClearReferences and RenameReferences carry changes
 * into the scene, where components store both a slot and a name.
 */
#include "engine/graphics/MaterialManager.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/AnimationComponent.h"
#include "engine/core/components/EmitterComponent.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/Render2DComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/components/SkeletalAnimationComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/core/json/Json.h"
#include "engine/graphics/BlinnMaterial.h"
#include "engine/graphics/BlinnTextureMaterial.h"
#include "engine/graphics/MaterialFields.h"
#include "engine/graphics/PBRAlbedoMaterial.h"
#include "engine/graphics/PBRAlbedoTextureMaterial.h"
#include "engine/graphics/PBRMaterial.h"
#include "engine/graphics/PBRTextureMaterial.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/TextureMaterial2D.h"
#include "engine/graphics/assets/ModelManager.h"

#include <algorithm>
#include <filesystem>

namespace TolvekEngine
{
namespace
{

// Every value that the list's iteration visits: the live dense slots whose active flag is set.
template <typename T, typename F> void ForEachActive(F&& visit)
{
    // visit receives a reference into the list's data, so what ClearReferences and
    // RenameReferences assign lands in the component itself. A type without a list is simply not
    // visited.
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<T>();
    if (!list)
        return;
    for (int slot = 0; slot < list->mCount; ++slot)
        if (list->mActive[slot])
            visit(list->mData[slot]);
}

} // namespace

MaterialManager::MaterialManager()
{
    // AddMaterial stops at kSlotCount entries, so with this capacity its push_back does not
    // reallocate, and references handed out by GetMaterial keep pointing into the vector.
    mMaterials.reserve(kSlotCount);
    mIndexTable.fill(-1);
    RegisterPrototype<BlinnMaterial>();
    RegisterPrototype<BlinnTextureMaterial>();
    RegisterPrototype<PBRMaterial>();
    RegisterPrototype<PBRTextureMaterial>();
    RegisterPrototype<PBRAlbedoMaterial>();
    RegisterPrototype<TextureMaterial2D>();
    RegisterPrototype<PBRAlbedoTextureMaterial>();
}

MaterialManager& MaterialManager::GetInstance()
{
    return RenderEngine::GetInstance().mMaterialManager;
}

// Resolves in two steps, class name to type index and type index to prototype, then clones, so
// that filling the result leaves the prototype untouched.
std::shared_ptr<Material> MaterialManager::CreateMaterial(const std::string& className) const
{
    const auto type = mTypesByName.find(className);
    if (type == mTypesByName.end())
        return {};
    const auto prototype = mPrototypes.find(type->second);
    return prototype == mPrototypes.end() ? nullptr : prototype->second->Clone();
}

int MaterialManager::AddMaterial(std::shared_ptr<Material> material)
{
    if (!material)
        return -1;
    // Ids must be unique because GetMaterialIndex returns the first match; a second material with
    // the same id could not be found by name.
    if (GetMaterialIndex(material->mId) != -1)
    {
        TV_ENGINE_LOG()->debug("MaterialManager::AddMaterial (duplicate id found)");
        return -1;
    }
    const auto freeSlot = std::find(mIndexTable.begin(), mIndexTable.end(), -1);
    if (freeSlot == mIndexTable.end())
        return -1;
    // The size before push_back is the position the material is about to take. The id is logged
    // first because the pointer is moved from below.
    TV_ENGINE_LOG()->info("Adding material: {0}", material->mId);
    *freeSlot = static_cast<int>(mMaterials.size());
    mMaterials.push_back(std::move(material));
    return static_cast<int>(freeSlot - mIndexTable.begin());
}

bool MaterialManager::RemoveMaterial(int slot)
{
    if (slot == 0)
    {
        TV_ENGINE_LOG()->error(
            "MaterialManager::RemoveMaterial (Not allowed to remove default material)");
        return false;
    }
    // The range test comes first so that the table is read only with a valid index.
    if (slot < 0 || slot >= kSlotCount || mIndexTable[slot] == -1)
    {
        TV_ENGINE_LOG()->error("MaterialManager::RemoveMaterial (no material in slot {0})", slot);
        return false;
    }
    // References go before the slot is freed: AddMaterial reuses the lowest free slot, and a
    // component still holding the number would then show an unrelated material.
    ClearReferences(slot);
    // A copy, since overwriting the pointer below may destroy the material that owns the string.
    const std::string id = mMaterials[mIndexTable[slot]]->mId;

    // Fills the gap with the last material instead of shifting the rest, so at most one other slot
    // needs a new position. With slots 0 to 5 at positions 0 to 5, removing slot 3 moves the
    // material of slot 5 to position 3, sets entry 5 to 3 and entry 3 to -1; the next AddMaterial
    // returns slot 3 and uses position 5.
    const int position = mIndexTable[slot];
    const int last = static_cast<int>(mMaterials.size()) - 1;
    mMaterials[position] = std::move(mMaterials[last]);
    for (int& entry : mIndexTable)
        if (entry == last)
            entry = position;
    mIndexTable[slot] = -1;
    mMaterials.pop_back();

    // An id that could leave the materials folder names no file of ours.
    if (IsMaterialFileName(id))
    {
        // The error_code overload does not throw on a file system error, and the outcome is not
        // read: the material is gone from the registry either way.
        std::error_code error;
        std::filesystem::remove(ToNativePath(MaterialFilePath(id)), error);
    }
    return true;
}

int MaterialManager::GetMaterialIndex(const std::string& id) const
{
    const auto found = std::find_if(mMaterials.begin(), mMaterials.end(),
                                    [&](const auto& material) { return material->mId == id; });
    if (found == mMaterials.end())
        return -1;
    // The match gives a position, which removals can change, so it is translated back into the
    // slot that callers may keep.
    const int position = static_cast<int>(found - mMaterials.begin());
    const auto slot = std::find(mIndexTable.begin(), mIndexTable.end(), position);
    return slot == mIndexTable.end() ? -1 : static_cast<int>(slot - mIndexTable.begin());
}

std::shared_ptr<Material>& MaterialManager::GetMaterial(int slot)
{
    if (slot < 0 || slot >= kSlotCount || mIndexTable[slot] == -1)
    {
        // An earlier caller may have assigned a material through this reference, so it is emptied
        // before being handed out again.
        mNoMaterial.reset();
        return mNoMaterial;
    }
    return mMaterials[mIndexTable[slot]];
}

std::shared_ptr<Material> MaterialManager::LoadFile(const std::string& path) const
{
    std::string text;
    if (!ReadFileWhole(path, text))
    {
        TV_ENGINE_LOG()->warn("MaterialManager::LoadFile::UNABLE_TO_LOCATE_FILE {0}", path);
        return {};
    }
    rapidjson::Document document;
    if (!ParseJsonDocument(document, text))
    {
        TV_ENGINE_LOG()->warn("MaterialManager::LoadFile::UNABLE_TO_PARSE_DOCUMENT.");
        return {};
    }
    // FindMember may only be called on an object, so an array or a bare value at the top level
    // ends here.
    if (!document.IsObject())
        return {};
    const rapidjson::Value& root = document;
    const auto typeName = root.FindMember("Material");
    if (typeName == root.MemberEnd() || !typeName->value.IsString())
        return {};
    // The explicit length keeps the whole JSON string, even one with an embedded null character.
    auto material =
        CreateMaterial(std::string(typeName->value.GetString(), typeName->value.GetStringLength()));
    if (!material)
        return {};
    const auto structure = root.FindMember("Structure");
    if (structure == root.MemberEnd())
        return material;
    if (structure->value.IsObject())
        material->Load(structure->value);
    material->mPath = path;
    return material;
}

bool MaterialManager::LoadMaterial(const std::string& path)
{
    // Paths are compared as text, so two spellings of one file count as different; the id check in
    // AddMaterial still applies to the second.
    if (std::any_of(mMaterials.begin(), mMaterials.end(),
                    [&](const auto& material) { return material->mPath == path; }))
        return false;
    auto material = LoadFile(path);
    return material && AddMaterial(std::move(material)) != -1;
}

void MaterialManager::LoadAll(const std::string& folder)
{
    std::vector<std::string> entries;
    FileSystem::GetInstance().ListFolder(entries, folder);
    for (const std::string& entry : entries)
    {
        // The text may stand anywhere in the entry, so "a.material.bak" passes too.
        if (entry.size() <= 8 || entry.find(".material") == std::string::npos)
            continue;
        // No path comparison here, unlike LoadMaterial: a material that is already managed is
        // turned away by its id in AddMaterial.
        if (auto material = LoadFile(entry))
            AddMaterial(std::move(material));
    }
}

void MaterialManager::ClearReferences(int slot)
{
    ForEachActive<AnimationComponent>(
        [&](AnimationComponent& value)
        {
            if (value.mMaterialIndex != slot)
                return;
            value.mMaterialIndex = -1;
            value.mMaterial = "";
        });
    ForEachActive<RenderComponent>(
        [&](RenderComponent& value)
        {
            if (value.mMaterialIndex != slot)
                return;
            value.mMaterialIndex = -1;
            value.mMaterialName = "";
        });
    // Instance models fall back to slot 0, which RemoveMaterial refuses to free, whereas the
    // components above end up with no material at all.
    for (InstanceModel& model : ModelManager::GetInstance().mInstanceModels)
    {
        if (model.mMaterialIndex != slot)
            continue;
        model.mMaterial.clear();
        model.mMaterialIndex = 0;
    }
}

// Matches by slot and not by the old name, so it works whether the material's own id has been
// changed yet or not.
void MaterialManager::RenameReferences(int slot, const std::string& id)
{
    ForEachActive<AnimationComponent>(
        [&](AnimationComponent& value)
        {
            if (value.mMaterialIndex == slot)
                value.mMaterial = id;
        });
    ForEachActive<RenderComponent>(
        [&](RenderComponent& value)
        {
            if (value.mMaterialIndex == slot)
                value.mMaterialName = id;
        });
}

std::vector<std::pair<std::string, std::string>> MaterialManager::GetUsedMaterials() const
{
    // Names are gathered first and resolved together below.
    std::vector<std::string> names;
    ForEachActive<Render2DComponent>([&](const Render2DComponent& value)
                                     { names.push_back(value.mMaterialName.ToString()); });
    ForEachActive<RenderComponent>([&](const RenderComponent& value)
                                   { names.push_back(value.mMaterialName.ToString()); });
    ForEachActive<EmitterComponent>([&](const EmitterComponent& value)
                                    { names.push_back(value.particleMaterialName.ToString()); });
    const ModelManager& models = ModelManager::GetInstance();
    ForEachActive<InstanceMeshComponent>(
        [&](const InstanceMeshComponent& value)
        {
            // The component names an instance model, and the material name is taken from that
            // model.
            const int index = models.GetInstanceModelIndex(value.mName.ToString());
            if (index != -1)
                names.push_back(models.mInstanceModels[index].mMaterial);
        });
    ForEachActive<SkeletalAnimationComponent>([&](const SkeletalAnimationComponent& value)
                                              { names.push_back(value.mMaterial.ToString()); });

    std::vector<std::pair<std::string, std::string>> used;
    for (const std::string& name : names)
    {
        // Names that match no managed material, including empty ones where no material has an
        // empty id, drop out here.
        const int slot = GetMaterialIndex(name);
        if (slot != -1)
            used.emplace_back(mMaterials[mIndexTable[slot]]->mId,
                              mMaterials[mIndexTable[slot]]->mPath);
    }
    // unique removes only neighbouring duplicates, so the sort has to come first. Users of
    // "brick", "wood" and "brick" yield two pairs.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

// Leaves the scene's references alone; slot 0 is free afterwards, so the next material added
// becomes the default.
void MaterialManager::Clear()
{
    mMaterials.clear();
    mIndexTable.fill(-1);
}

} // namespace TolvekEngine
