#pragma once

#include <string>
#include <utility>
#include <vector>

namespace TolvekEngine
{

// A loaded material: its id (the name components use) and the file it came from.
struct MaterialRecord
{
    std::string mId;
    std::string mPath;
};

class MaterialManager
{
public:
    static MaterialManager& GetInstance();

    // Records a material under its id; an id already loaded is kept (returns false).
    bool LoadMaterial(const std::string& id, const std::string& path);
    // Index of the loaded material with that id, -1 when none.
    int GetMaterialIndex(const std::string& id) const;
    // (id, path) of the loaded materials that the scene's components use, each once.
    std::vector<std::pair<std::string, std::string>> GetUsedMaterials() const;

    std::vector<MaterialRecord> mMaterials;
};

} // namespace TolvekEngine
