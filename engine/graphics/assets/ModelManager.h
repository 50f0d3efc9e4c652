#pragma once

#include "engine/graphics/InstanceMeshRenderer.h"
#include "engine/graphics/MeshProperties.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelInstance.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// The instance models the manager keeps: one instanced renderer of up to 5999 model matrices
// per mesh.
using InstanceModel = ModelInstance<InstanceMeshRenderer<MeshProperties, 6000>>;

// Keeps every static model and instance model that is loaded, each under a stable slot (0 to
// 199) that render components store; lists compact on removal, slots do not move.
class ModelManager
{
public:
    static constexpr int kSlotCount = 200;

    // Room for 200 of each, every slot free.
    ModelManager();

    static ModelManager& GetInstance();

    // The slot of the model with that id; -1 when none.
    int GetModelIndex(const std::string& id) const;
    int GetInstanceModelIndex(const std::string& id) const;
    // The model in a slot; null for a free slot or a number outside 0-199.
    const Model* GetModel(int slot) const;
    // Registers a copy of the model (sharing its renderers) in the lowest free slot and makes
    // its renderers' GL objects (once the render engine runs). A duplicate id gives the slot
    // already holding it (debug line); a full table -1, silently.
    int AddModel(const Model& model);
    // The instance model in an instance slot; null for a free slot or a number outside 0-199.
    InstanceModel* GetInstanceModel(int slot);
    // Registers the instance model in the lowest free instance slot and makes its GL objects
    // (once the render engine runs). Taken by value: each renderer holds all its records, so
    // a caller that hands its model over moves it rather than copying them. A duplicate id
    // gives the slot already holding it (debug line); a full table -1, silently.
    int AddInstanceModel(InstanceModel model);
    // Reads a ".model" file and registers the model under its stored name; true when the id
    // of the file name is already registered (debug line). False for any other extension, a
    // failed read or a full table (error).
    bool LoadModel(const std::string& path);
    // As LoadModel for a ".model" file; any other extension is imported, normalised, under
    // id. True when id is already registered. False for a path without '.', a failed read or
    // import, or a full table (error).
    bool LoadModelWithId(const std::string& id, const std::string& path);
    // LoadModel of "Assets\\GameAssets\\Models\\<name>.model"; a name with a ".." part is
    // refused.
    bool LoadModelByName(const std::string& name);
    // Imports the source model as an instance model with the material's slot and registers
    // it; false (error) for a material that is not loaded. An id already registered gives true
    // (debug line).
    bool LoadInstanceModel(const std::string& id, const std::string& path,
                           const std::string& material);
    // (id, path) of the models the scene's render components name, sorted, each pair once.
    std::vector<std::pair<std::string, std::string>> GetUsedModels() const;
    // Render components that use the slot get slot -1 and an empty name.
    void ClearModelReferences(int slot);
    // Instance mesh components that use the instance slot get slot -1 and an empty name.
    void ClearInstanceModelReferences(int slot);
    // Removes the model in the slot: its render components drop it, its renderers release
    // their GL objects, the last model takes its list position and the slot becomes free.
    // False for a free slot or a number outside 0-199.
    bool RemoveModel(int slot);
    // The same for an instance slot and its instance mesh components.
    bool RemoveInstanceModel(int slot);
    // The model takes the slot's place: its renderers get their GL objects first (once the
    // render engine runs), then the old ones are released. False (nothing changed) for a free
    // slot or a number outside 0-199.
    bool ReplaceModel(int slot, Model model);
    // The same for an instance slot.
    bool ReplaceInstanceModel(int slot, InstanceModel model);
    // Releases every model's and instance model's GL objects (each shared renderer list once)
    // and empties both tables; the render engine's shutdown runs it while the context exists.
    void Clear();

    std::vector<Model> mModels;
    std::array<int, kSlotCount> mModelSlots;
    std::vector<InstanceModel> mInstanceModels;
    std::array<int, kSlotCount> mInstanceModelSlots;
};

} // namespace TolvekEngine
