// The asset loader's skeletal-model and animator requests, from a scene file to the named
// animators of the animation system.

#include "engine/meta/Serializer.h"
#include "tests/systems/animation/AnimationFixtures.h"

#include "engine/core/ecs/ECSWorld.h"
#include "engine/graphics/assets/AssetsLoader.h"
#include "engine/graphics/assets/SkeletalModelFile.h"
#include "engine/systems/AnimationSystem.h"
#include "tests/core/scenemanager/SceneTestSupport.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/EngineState.h"

#include <gtest/gtest.h>

using namespace AnimationFixtures;

namespace
{

// The animator file comes first in the scene; the skeletal model still loads before it.
const char* const kScene = R"({"Animators": [
    {"animatorID": "Walker", "animatorPath": "Assets\\Animators\\Walker.animator", "animatorType": 1},
    {"animatorID": "Chain", "animatorPath": "Assets\\GameAssets\\Animations\\Chain.sa", "animatorType": 0}]})";

const char* const kAnimator =
    R"({"Animator": {"animatorID": "Walker", "mIsLooping": false, "modelID": "Chain",
    "modelPath": "Assets\\GameAssets\\Animations\\Chain.sa", "SequencesArray": []}})";

// Gives the index of the first line at or after from that contains part, or the number of lines
// when there is none. A result below the number of lines therefore means found, and a missing line
// compares as later than any found one.
size_t LineIndex(const TolvekTest::EngineLogCapture& log, const std::string& part, size_t from = 0)
{
    const auto& lines = log.Lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].mText.find(part) != std::string::npos)
            return i;
    return lines.size();
}

} // namespace

TEST(AnimationLoader, SkeletalModelsLoadBeforeAnimatorsAndASecondLoadFilesNothingNew)
{
    TolvekTest::RegisterTypesOnce();
    SceneTestSupport::ScratchDirectory scratch;
    std::filesystem::create_directories(scratch.Path() / "Assets/GameAssets/Animations");
    // The model is built with an empty path, so the path later expected of the Chain animator has
    // to come from the scene's entry.
    SceneTestSupport::WriteFile(scratch.Path() / "Assets/GameAssets/Animations/Chain.sa",
                                AssetHelper::SerializeSkeletalModel(ChainModel(
                                    "Chain", "", {ChainClip("Walk", 10, 60, {{0, 0}, {5, 5}})})));
    SceneTestSupport::WriteFile(scratch.Path() / "Assets/Animators/Walker.animator", kAnimator);
    SceneTestSupport::WriteFile(scratch.Path() / "Assets/Scene/Level.scene", kScene);

    AnimationSystem& system = AnimationSystem::GetInstance();
    system.mSkeletalAnimators.clear();
    system.mSkeletalModels.clear();
    // The loaders belong to a singleton; this copy is put back at the end so that changes made
    // during the test do not reach later ones.
    const AssetsLoader::Loaders before = AssetsLoader::GetInstance().mLoaders;
    system.Init();
    // Capturing starts after Init, so the line indices below refer to the scene load.
    TolvekTest::EngineLogCapture log;
    auto& world = ECSWorld::GetInstance();
    ASSERT_TRUE(Serializer::GetInstance().LoadScene(world.mRegistry, "Assets\\Scene\\Level.scene",
                                                    true, true));

    // The expected order is model file, Chain filed, then the model file again for Walker. If
    // Walker were loaded first, the lines would be load, load, add (0, 1, 2): model would be 0,
    // added 2 and animatorModel 1, and the second comparison would fail. The last comparison makes
    // sure the second load was found at all.
    const size_t model =
        LineIndex(log, "Loading Model from: Assets\\GameAssets\\Animations\\Chain.sa");
    const size_t added = LineIndex(log, "Adding skeletal animator: Chain");
    const size_t animatorModel =
        LineIndex(log, "Loading Model from: Assets\\GameAssets\\Animations\\Chain.sa", model + 1);
    EXPECT_LT(model, added);
    EXPECT_LT(added, animatorModel);
    EXPECT_LT(animatorModel, log.Lines().size());

    ASSERT_EQ(system.mSkeletalAnimators.size(), 2u);
    // Chain stands at index 0 although the scene lists Walker first: the catalogue follows the
    // order of loading.
    const SkeletalAnimator& chain = system.mSkeletalAnimators[0];
    EXPECT_EQ(chain.mAnimatorID, "Chain");
    EXPECT_EQ(chain.mAnimatorType, 0);
    EXPECT_EQ(chain.mAnimatorPath, "Assets\\GameAssets\\Animations\\Chain.sa");
    // The model has a single clip, and the play list of an animator made from a model holds its
    // index.
    EXPECT_EQ(chain.mPlayList, std::vector<int32_t>{0});
    const SkeletalAnimator& walker = system.mSkeletalAnimators[1];
    EXPECT_EQ(walker.mAnimatorID, "Walker");
    EXPECT_EQ(walker.mAnimatorType, 1);
    EXPECT_EQ(walker.mAnimatorPath, "Assets\\Animators\\Walker.animator");
    EXPECT_FALSE(walker.mIsLooping);
    // The animator file holds no mesh, so this one renderer comes from the model file it names.
    EXPECT_EQ(walker.mModel.mRenderers.size(), 1u);

    // The same scene again: the model is a duplicate and nothing new is filed.
    ASSERT_TRUE(Serializer::GetInstance().LoadScene(world.mRegistry, "Assets\\Scene\\Level.scene",
                                                    true, true));
    EXPECT_EQ(system.mSkeletalAnimators.size(), 2u);
    EXPECT_EQ(system.mSkeletalModels.size(), 1u);
    EXPECT_TRUE(log.Contains("AnimationSystem::AddSkeletalModel (duplicate id found)"));

    // An unreadable model file still files its (empty) model.
    system.mSkeletalModels.clear();
    AssetsLoader::GetInstance().QueueSkeletalModel("Gone", "Assets\\Gone.sa");
    AssetsLoader::GetInstance().LoadAll();
    EXPECT_TRUE(
        log.Contains("AssetHelper::LoadSkeletalModel (UNABLE TO LOAD FILE): Assets\\Gone.sa"));
    EXPECT_EQ(system.mSkeletalModels.size(), 1u);
    // The registry and the animation system outlive the test, so its entities, animators and
    // models are removed by hand.
    world.mRegistry.ClearEntities();
    system.mSkeletalAnimators.clear();
    system.mSkeletalModels.clear();
    AssetsLoader::GetInstance().mLoaders = before;
}
