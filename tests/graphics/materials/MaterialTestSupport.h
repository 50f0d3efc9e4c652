#pragma once

// A scratch root folder with the materials folder and the default texture, in which
// FileSystem works while the object lives, and an empty material manager; the manager's
// materials (the default one of start-up among them) come back afterwards.

#include "engine/core/FileSystem.h"
#include "engine/graphics/MaterialManager.h"
#include "tests/support/ShellSupport.h"

#include <filesystem>

namespace TolvekTest
{

class ScratchRoot
{
public:
    ScratchRoot() : mCwd(mDir.Path())
    {
        auto& files = TolvekEngine::FileSystem::GetInstance();
        mRoot = files.mRootFolder;
        mCurrent = files.mCurrentFolder;
        files.Init();
        auto& materials = TolvekEngine::MaterialManager::GetInstance();
        mMaterials = materials.mMaterials;
        mIndexTable = materials.mIndexTable;
        mDir.MakeFolder("Assets/GameAssets/Materials");
        // Empty texture names resolve to the default texture below the root.
        mDir.MakeFolder("Assets/GameAssets/Textures");
        std::filesystem::copy_file(std::filesystem::path(TOLVEK_SOURCE_DIR) /
                                       "Assets/GameAssets/Textures/default.texture",
                                   mDir.Path() / "Assets/GameAssets/Textures/default.texture");
        TolvekEngine::MaterialManager::GetInstance().Clear();
    }
    ~ScratchRoot()
    {
        auto& materials = TolvekEngine::MaterialManager::GetInstance();
        materials.mMaterials = mMaterials;
        materials.mIndexTable = mIndexTable;
        auto& files = TolvekEngine::FileSystem::GetInstance();
        files.mRootFolder = mRoot;
        files.mCurrentFolder = mCurrent;
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const TempDir& Dir() const { return mDir; }

private:
    TempDir mDir;
    ScopedWorkingDirectory mCwd;
    std::filesystem::path mRoot;
    std::filesystem::path mCurrent;
    std::vector<std::shared_ptr<TolvekEngine::Material>> mMaterials;
    std::array<int, TolvekEngine::MaterialManager::kSlotCount> mIndexTable{};
};

} // namespace TolvekTest
