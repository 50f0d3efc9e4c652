#include "editor/EditorManager.h"

#include "engine/core/Logger.h"
#include "engine/core/Utilities.h"

namespace TolvekEditor
{

void CreatePrefabInstance(const std::string& path)
{
    std::string name;
    TolvekEngine::ExtractFileName(path, name);
    TV_CLIENT_LOG()->info("[ARCHETYPE] Creating \"{0}\" from \"{1}\"", name, path);
}

} // namespace TolvekEditor
