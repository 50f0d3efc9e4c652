#pragma once

#include "engine/graphics/Material.h"

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// The registry of the materials in use. Every managed material has a stable slot (the
// material index, 0 to 199) by which components refer to it once their material name is
// resolved; slot 0 holds the default material from start-up on. It holds one prototype per
// material class, from which every new material is cloned.
class MaterialManager
{
public:
    static constexpr int kSlotCount = 200;

    // Room for 200 materials, 200 free slots, the seven prototypes.
    MaterialManager();

    static MaterialManager& GetInstance();

    // Registers T's prototype (empty id, zero values) under its class name; a name already
    // registered keeps its first class.
    template <typename T> void RegisterPrototype();
    // A clone of the prototype of that class name; empty when none is registered.
    std::shared_ptr<Material> CreateMaterial(const std::string& className) const;
    // Gives the material the lowest free slot and returns it; -1 for an empty pointer, a
    // duplicate id (debug line) or a full table (silent).
    int AddMaterial(std::shared_ptr<Material> material);
    // Frees the slot after ClearReferences; the material at the last position takes the
    // removed one's position. Deletes "Assets\\GameAssets\\Materials\\<id>.material" below
    // the root when the id is a plain file name. False (error) for slot 0, a free slot or a
    // number outside 0-199.
    bool RemoveMaterial(int slot);
    // The slot of the managed material with that id; -1 when none.
    int GetMaterialIndex(const std::string& id) const;
    // The pointer held for an occupied slot, through which the editor may replace the slot's
    // material; an empty pointer for a free slot or a number outside 0-199.
    std::shared_ptr<Material>& GetMaterial(int slot);
    // A new material read from a material file (not added); empty when unreadable, not JSON,
    // not an object or naming no registered class (a non-string "Material" included).
    std::shared_ptr<Material> LoadFile(const std::string& path) const;
    // Reads and adds the file unless a managed material came from the same path text.
    bool LoadMaterial(const std::string& path);
    // Reads and adds every entry of the folder longer than 8 characters holding ".material".
    void LoadAll(const std::string& folder);
    // Components and instance models that use the slot drop it: render and animation
    // components get index -1 and an empty name, instance models the default material.
    void ClearReferences(int slot);
    // Animation and render components that use the slot get the id (cut to 128 characters).
    void RenameReferences(int slot, const std::string& id);
    // (id, path) of the materials the scene's components use, sorted by id then path, each
    // pair once.
    std::vector<std::pair<std::string, std::string>> GetUsedMaterials() const;
    // Forgets every material (the prototypes stay); for the render engine's shutdown and
    // tests.
    void Clear();

    // Dense; positions change on removal, slots do not.
    std::vector<std::shared_ptr<Material>> mMaterials;
    // Slot s holds the position in mMaterials of its material, -1 when free.
    std::array<int, kSlotCount> mIndexTable;
    std::unordered_map<std::type_index, std::shared_ptr<Material>> mPrototypes;
    std::unordered_map<std::string, std::type_index> mTypesByName;

private:
    // What GetMaterial hands out for a slot without a material; emptied at every such call.
    std::shared_ptr<Material> mNoMaterial;
};

template <typename T> void MaterialManager::RegisterPrototype()
{
    auto prototype = std::make_shared<T>();
    const std::string className = prototype->mTypeName;
    mPrototypes[std::type_index(typeid(T))] = std::move(prototype);
    mTypesByName.emplace(className, std::type_index(typeid(T)));
}

} // namespace TolvekEngine
