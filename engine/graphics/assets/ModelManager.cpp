/*
 * Keeps models and instance models in two packed lists, each behind a slot table whose entries are
 * -1 or a position in the list. Components store slot numbers, so a removal may move a record
 * while the other slots keep their meaning. The load methods look for a known id, read or import a
 * file and pass the result to the add methods, which take the lowest free slot. Adding, replacing
 * and removing touch GL objects only while RenderEngine is initialised. Removal clears the
 * components that refer to a slot before freeing it.
 */
#include "engine/graphics/assets/ModelManager.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"
#include "engine/core/components/InstanceMeshComponent.h"
#include "engine/core/components/RenderComponent.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/MaterialManager.h"
#include "engine/graphics/RenderEngine.h"
#include "engine/graphics/assets/ModelFile.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace TolvekEngine
{
namespace
{

// Hands each active component of type T to visit by reference, so a visitor may change it in
// place. A registry without a list for T leaves nothing to visit.
template <typename T, typename F> void ForEachActive(F&& visit)
{
    auto list = ECSWorld::GetInstance().mRegistry.GetComponentList<T>();
    if (!list)
        return;
    for (int slot = 0; slot < list->mCount; ++slot)
        if (list->mActive[slot])
            visit(list->mData[slot]);
}

// Searches twice: for the record's list position by id, then for the table entry holding that
// position. With the id at position 2 and slots[5] == 2 the result is 5. Should two records share
// an id, the earlier one in the list answers.
template <typename Record>
int SlotOf(const std::vector<Record>& records,
           const std::array<int, ModelManager::kSlotCount>& slots, const std::string& id)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const Record& record) { return record.mId == id; });
    if (found == records.end())
        return -1;
    const auto slot =
        std::find(slots.begin(), slots.end(), static_cast<int>(found - records.begin()));
    return slot == slots.end() ? -1 : static_cast<int>(slot - slots.begin());
}

// The text after the last '.', or nothing when there is no '.'.
bool Extension(const std::string& path, std::string& extension)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    extension = path.substr(dot + 1);
    return true;
}

// AddModel for the loaders, which report a refused registration.
bool Register(ModelManager& manager, const Model& model, const std::string& path)
{
    // A model whose id is already held passes too, since AddModel then returns the existing slot;
    // only a full table gives -1.
    if (manager.AddModel(model) != -1)
        return true;
    TV_ENGINE_LOG()->error("ModelManager::LoadModel (NO FREE SLOT): {0}", path);
    return false;
}

} // namespace

ModelManager::ModelManager()
{
    // Each added record takes a slot, so the add methods never grow a list past this capacity and
    // pointers into it survive an add. The tables start at -1 because 0 is a valid position.
    mModels.reserve(kSlotCount);
    mInstanceModels.reserve(kSlotCount);
    mModelSlots.fill(-1);
    mInstanceModelSlots.fill(-1);
}

ModelManager& ModelManager::GetInstance()
{
    return RenderEngine::GetInstance().mModelManager;
}

int ModelManager::GetModelIndex(const std::string& id) const
{
    return SlotOf(mModels, mModelSlots, id);
}

int ModelManager::GetInstanceModelIndex(const std::string& id) const
{
    return SlotOf(mInstanceModels, mInstanceModelSlots, id);
}

const Model* ModelManager::GetModel(int slot) const
{
    if (slot < 0 || slot >= kSlotCount || mModelSlots[slot] == -1)
        return nullptr;
    // The pointer leads into the packed list, so a later removal can put another model behind it
    // or leave it dangling. Keep the slot number, not the pointer.
    return &mModels[mModelSlots[slot]];
}

int ModelManager::AddModel(const Model& model)
{
    const int existing = GetModelIndex(model.mId);
    if (existing != -1)
    {
        TV_ENGINE_LOG()->debug("ModelManager::AddModel (duplicate id found)");
        return existing;
    }
    const auto slot = std::find(mModelSlots.begin(), mModelSlots.end(), -1);
    if (slot == mModelSlots.end())
        return -1;
    TV_ENGINE_LOG()->info("Adding Model: {0}", model.mId);
    *slot = static_cast<int>(mModels.size());
    // The slot received the list size from before this push, which is exactly the position the new
    // record gets here.
    mModels.push_back(model);
    // Without a context (tools, tests of the tables) no GL objects can be made.
    if (RenderEngine::GetInstance().mInitialised)
        for (MeshRenderer& renderer : *mModels.back().mRenderers)
            renderer.Init();
    return static_cast<int>(slot - mModelSlots.begin());
}

InstanceModel* ModelManager::GetInstanceModel(int slot)
{
    if (slot < 0 || slot >= kSlotCount || mInstanceModelSlots[slot] == -1)
        return nullptr;
    return &mInstanceModels[mInstanceModelSlots[slot]];
}

int ModelManager::AddInstanceModel(InstanceModel model)
{
    const int existing = GetInstanceModelIndex(model.mId);
    if (existing != -1)
    {
        TV_ENGINE_LOG()->debug("ModelManager::AddInstanceModel (duplicate id found)");
        return existing;
    }
    const auto slot = std::find(mInstanceModelSlots.begin(), mInstanceModelSlots.end(), -1);
    if (slot == mInstanceModelSlots.end())
        return -1;
    TV_ENGINE_LOG()->info("Adding Instance Model: {0}", model.mId);
    *slot = static_cast<int>(mInstanceModels.size());
    mInstanceModels.push_back(std::move(model));
    // Init must run on the record in the list, because the parameter has been moved from by now.
    if (RenderEngine::GetInstance().mInitialised)
        mInstanceModels.back().Init();
    return static_cast<int>(slot - mInstanceModelSlots.begin());
}

bool ModelManager::LoadModel(const std::string& path)
{
    std::string id = FileSystem::GetInstance().GetFileNameWithExtension(path);
    // Only the last '.' and what follows go: "cube.v2.model" becomes "cube.v2". A name without '.'
    // stays whole, as substr takes npos to mean up to the end.
    id = id.substr(0, id.rfind('.'));
    // This test spares reading a file whose model is present, and a known id gives true before the
    // extension is looked at. The name stored in the file may differ from the file name, so
    // AddModel tests again with the stored one.
    if (GetModelIndex(id) != -1)
    {
        TV_ENGINE_LOG()->debug("ModelManager::LoadModel (duplicate id found)");
        return true;
    }
    std::string extension;
    if (!Extension(path, extension) || extension != "model")
        return false;
    Model model;
    if (!AssetHelper::LoadModel(path, model))
        return false;
    return Register(*this, model, path);
}

bool ModelManager::LoadModelWithId(const std::string& id, const std::string& path)
{
    if (GetModelIndex(id) != -1)
    {
        TV_ENGINE_LOG()->debug("ModelManager::LoadModel (duplicate id found)");
        return true;
    }
    std::string extension;
    if (!Extension(path, extension))
        return false;
    Model model;
    // Both branches are negated, so the condition is true when the chosen reader failed.
    if (extension == "model" ? !AssetHelper::LoadModel(path, model) : !model.Import(id, path, true))
        return false;
    return Register(*this, model, path);
}

bool ModelManager::LoadModelByName(const std::string& name)
{
    // "Numbers/zero" names a model in a subfolder; a ".." part would leave the folder.
    std::size_t start = 0;
    // Compares whole parts between separators, so "a..b" passes. For "a/.." the first part is 0 to
    // 1, then start is 2, the missing separator is cut to the size 4, and ".." is refused. The <=
    // also admits the empty last part after a trailing separator; end + 1 then ends the loop.
    while (start <= name.size())
    {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
        {
            TV_ENGINE_LOG()->error("ModelManager::LoadModelByName (INVALID NAME): {0}", name);
            return false;
        }
        start = end + 1;
    }
    return LoadModel("Assets\\GameAssets\\Models\\" + name + ".model");
}

bool ModelManager::LoadInstanceModel(const std::string& id, const std::string& path,
                                     const std::string& material)
{
    // The material is looked up before the id, so an unknown material fails even when the instance
    // model is already registered.
    const int materialSlot = MaterialManager::GetInstance().GetMaterialIndex(material);
    if (materialSlot == -1)
    {
        TV_ENGINE_LOG()->error(
            "ModelManager::LoadInstanceModel (Fail to load material due to invalid material)");
        return false;
    }
    if (GetInstanceModelIndex(id) != -1)
    {
        TV_ENGINE_LOG()->debug("ModelManager::LoadInstanceModel (duplicate id found)");
        return true;
    }
    InstanceModel model;
    model.Load(id, path, material, materialSlot);
    AddInstanceModel(std::move(model));
    return true;
}

std::vector<std::pair<std::string, std::string>> ModelManager::GetUsedModels() const
{
    std::vector<std::pair<std::string, std::string>> used;
    ForEachActive<RenderComponent>(
        [&](const RenderComponent& value)
        {
            // A name without a model gives index -1, for which GetModel returns null, so such
            // components are skipped.
            if (const Model* model = GetModel(GetModelIndex(value.mName.ToString())))
                used.emplace_back(model->mId, model->mPath);
        });
    // Sorting comes first because unique drops only neighbouring equal pairs.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

void ModelManager::ClearModelReferences(int slot)
{
    ForEachActive<RenderComponent>(
        [&](RenderComponent& value)
        {
            if (value.mModelIndex != slot)
                return;
            value.mModelIndex = -1;
            value.mName = "";
        });
}

void ModelManager::ClearInstanceModelReferences(int slot)
{
    ForEachActive<InstanceMeshComponent>(
        [&](InstanceMeshComponent& value)
        {
            if (value.mInstanceModelIndex != slot)
                return;
            value.mInstanceModelIndex = -1;
            value.mName = "";
        });
}

namespace
{
// Removes the entry at a slot's position: the last entry takes its place, and the slot that
// pointed to the last position now points there.
template <typename T, typename Slots>
void RemoveAtSlot(std::vector<T>& list, Slots& slots, int slot)
{
    // With slots 0, 1, 2 at positions 0, 1, 2, removing slot 0 moves record 2 to position 0, sets
    // slots[2] to 0 and slots[0] to -1, and the list shrinks to two. The slot must be in use,
    // which both callers check first.
    const int position = slots[slot];
    const int last = static_cast<int>(list.size()) - 1;
    // Skipped when the removed record is itself the last, which would otherwise be moved onto
    // itself.
    if (position != last)
        list[position] = std::move(list[last]);
    for (int& entry : slots)
        if (entry == last)
            entry = position;
    slots[slot] = -1;
    list.pop_back();
}
} // namespace

bool ModelManager::RemoveModel(int slot)
{
    if (GetModel(slot) == nullptr)
        return false;
    // The next AddModel may hand out this slot again; a component still holding the number would
    // then show a different model.
    ClearModelReferences(slot);
    // The renderers are destroyed before RemoveAtSlot, which overwrites or pops the record that
    // leads to them.
    if (RenderEngine::GetInstance().mInitialised)
        for (MeshRenderer& renderer : *mModels[mModelSlots[slot]].mRenderers)
            renderer.Destroy();
    RemoveAtSlot(mModels, mModelSlots, slot);
    return true;
}

bool ModelManager::RemoveInstanceModel(int slot)
{
    if (GetInstanceModel(slot) == nullptr)
        return false;
    ClearInstanceModelReferences(slot);
    if (RenderEngine::GetInstance().mInitialised)
        mInstanceModels[mInstanceModelSlots[slot]].Destroy();
    RemoveAtSlot(mInstanceModels, mInstanceModelSlots, slot);
    return true;
}

bool ModelManager::ReplaceModel(int slot, Model model)
{
    if (GetModel(slot) == nullptr)
        return false;
    Model& held = mModels[mModelSlots[slot]];
    // The new renderers are ready before the old ones go, so the model never draws without GL
    // objects.
    if (RenderEngine::GetInstance().mInitialised)
    {
        for (MeshRenderer& renderer : *model.mRenderers)
            renderer.Init();
        // Copies of a model share one renderer list. If the replacement is such a copy, destroying
        // the held list would take away the objects of the new model as well.
        if (held.mRenderers != model.mRenderers)
            for (MeshRenderer& renderer : *held.mRenderers)
                renderer.Destroy();
    }
    // Only the record changes; its position and the slot table stay, so components holding the
    // slot reach the new model without an update.
    held = std::move(model);
    return true;
}

bool ModelManager::ReplaceInstanceModel(int slot, InstanceModel model)
{
    if (GetInstanceModel(slot) == nullptr)
        return false;
    InstanceModel& held = mInstanceModels[mInstanceModelSlots[slot]];
    if (RenderEngine::GetInstance().mInitialised)
    {
        model.Init();
        held.Destroy();
    }
    held = std::move(model);
    return true;
}

void ModelManager::Clear()
{
    // Copies of a model share one renderer list, whose GL objects go once.
    std::unordered_set<const void*> destroyed;
    for (Model& model : mModels)
        if (destroyed.insert(model.mRenderers.get()).second)
            for (MeshRenderer& renderer : *model.mRenderers)
                renderer.Destroy();
    for (InstanceModel& model : mInstanceModels)
        model.Destroy();
    mModels.clear();
    mInstanceModels.clear();
    // Slot numbers still stored in components now find -1 here, and GetModel answers null for
    // them.
    mModelSlots.fill(-1);
    mInstanceModelSlots.fill(-1);
}

} // namespace TolvekEngine
