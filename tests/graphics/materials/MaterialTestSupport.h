#pragma once

// A scratch root folder with the materials folder, in which FileSystem works while the
// object lives, and an empty material manager.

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
        mDir.MakeFolder("Assets/GameAssets/Materials");
        TolvekEngine::MaterialManager::GetInstance().Clear();
    }
    ~ScratchRoot()
    {
        TolvekEngine::MaterialManager::GetInstance().Clear();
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
};

} // namespace TolvekTest
