/*
 * Checks the resource manager's bookkeeping: the id hash, the file name as key, the status codes,
 * reference counts and release. The manager is one shared instance, so the fixture empties it
 * around each test that uses it. The textures are only registered here, and most of the paths need
 * not exist on disk.
 */
#include "engine/graphics/assets/ResourceManager.h"
#include "tests/support/EngineLogCapture.h"

#include <gtest/gtest.h>

using namespace TolvekEngine;
using namespace TolvekTest;

namespace
{

class Resources : public ::testing::Test
{
protected:
    // Cleared on both sides, so that entries left by earlier tests cannot change a count and none
    // are left for later ones.
    void SetUp() override { Manager().Clear(); }
    void TearDown() override { Manager().Clear(); }
    static ResourceManager& Manager() { return ResourceManager::GetInstance(); }
};

TEST(ResourceId, IsTheStandardFnv1a)
{
    struct Case
    {
        const char* mName;
        std::uint64_t mId;
    };
    // Published FNV-1a 64 test vectors.
    const Case cases[] = {
        {"", 0xcbf29ce484222325ull},
        {"a", 0xaf63dc4c8601ec8cull},
        {"foobar", 0x85944171f73967e8ull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GenerateResourceId(c.mName), c.mId) << c.mName;
}

TEST_F(Resources, AreKeyedByFileName)
{
    int status = -1;
    EXPECT_TRUE(
        Manager().AddTexture(status, "Assets\\GameAssets\\Textures\\default.texture", "", ""));
    // Success leaves the status as the caller set it; only the refusals tested here write a code.
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(Manager().Exists("default.texture"));
    EXPECT_FALSE(Manager().Exists("Assets\\GameAssets\\Textures\\default.texture"));

    // Another folder, same file name: the first one added wins.
    EXPECT_FALSE(Manager().AddTexture(status, "Other/Place/default.texture", "", ""));
    EXPECT_EQ(status, ResourceManager::kStatusExists);
    const auto texture = Manager().Get<ResTexture>("default.texture");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetPath(), "Assets\\GameAssets\\Textures\\default.texture");
    EXPECT_EQ(texture->GetName(), "default.texture");
    EXPECT_EQ(texture->GetId(), GenerateResourceId("default.texture"));
    EXPECT_FALSE(texture->IsLoaded());
    EXPECT_TRUE(texture->HasData());
    // No GL texture name has been assigned yet: adding registers the resource without loading it.
    EXPECT_EQ(texture->mTexture.mId, 0u);
}

TEST_F(Resources, ANameWithoutExtensionIsRefused)
{
    // Has to exist before the call whose warning it counts.
    EngineLogCapture log;
    int status = -1;
    EXPECT_FALSE(Manager().AddTexture(status, "Assets\\Textures\\noextension", "", ""));
    EXPECT_EQ(status, ResourceManager::kStatusNoName);
    EXPECT_EQ(log.Count(spdlog::level::warn, "Add Method: Adding resource with no name."), 1);
    EXPECT_EQ(Manager().Size(), 0u);
}

TEST_F(Resources, ExtraPathsAreTheOtherNonEmptyOnes)
{
    int status = -1;
    // The first path becomes the resource's own. The empty text and the repeat of the first path
    // are dropped, which leaves only b/y.texture.
    ASSERT_TRUE(Manager().Add(status, {"a/x.texture", "", "a/x.texture", "b/y.texture"}));
    EXPECT_EQ(Manager().Get<ResTexture>("x.texture")->mExtraPaths,
              (std::vector<std::string>{"b/y.texture"}));
}

TEST_F(Resources, EveryGetCountsAReference)
{
    int status = -1;
    ASSERT_TRUE(Manager().AddTexture(status, "t.texture", "", ""));
    std::shared_ptr<ResTexture> last;
    for (int i = 0; i < 3; ++i)
        last = Manager().Get<ResTexture>("t.texture");
    // Three Gets end at 4, so the count stood at 1 after the add. Keeping only the last pointer
    // does not lower it: this is the resource's own counter, not that of the shared_ptr.
    EXPECT_EQ(last->GetCount(), 4);
    EXPECT_FALSE(Manager().Get<ResTexture>("unknown.texture"));
}

TEST_F(Resources, ReleaseDropsTheEntryAndEmptiesWeakReferences)
{
    int status = -1;
    ASSERT_TRUE(Manager().AddTexture(status, "t.texture", "", ""));
    // The temporary shared_ptr dies at the end of this statement, so the test itself holds no
    // owner that could keep the texture alive past Release.
    std::weak_ptr<ResTexture> weak = Manager().Get<ResTexture>("t.texture");
    EngineLogCapture log;
    Manager().Release("t.texture");
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(Manager().Exists("t.texture"));
    EXPECT_EQ(log.Count(spdlog::level::trace, "Releasing Asset \"t.texture\""), 1);

    // An unknown name logs the same line and changes nothing.
    ASSERT_TRUE(Manager().AddTexture(status, "kept.texture", "", ""));
    Manager().Release("never.texture");
    EXPECT_EQ(log.Count(spdlog::level::trace, "Releasing Asset \"never.texture\""), 1);
    // Only kept.texture is left, since t.texture was released above.
    EXPECT_EQ(Manager().Size(), 1u);
}

TEST(ResourceNames, SettersIgnoreEmptyTexts)
{
    ResTexture texture("a.texture", "p/a.texture", 1, {});
    texture.SetName("");
    texture.SetPath("");
    EXPECT_EQ(texture.GetName(), "a.texture");
    EXPECT_EQ(texture.GetPath(), "p/a.texture");
    texture.SetName("b.texture");
    EXPECT_EQ(texture.GetName(), "b.texture");
}

} // namespace
