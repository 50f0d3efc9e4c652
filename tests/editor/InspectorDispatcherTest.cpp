#include "tests/editor/support/EditorHarness.h"

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Audio.h"
#include "engine/core/components/EntityNameComponent.h"
#include "engine/core/components/PickingComponent.h"
#include "engine/core/components/SelectedEntityComponent.h"
#include "engine/core/components/Tags.h"
#include "engine/core/components/Transform.h"
#include "game/scripts/HeartBeatScript.h"

#include <typeindex>
#include <unordered_set>

using namespace TolvekTest;
using TolvekEditor::InspectorDispatcher;

namespace
{

class InspectorAdaptors : public EditorTest
{
};

// The adaptors of the started program hold the very lists the scene reader fills and the
// frame's hooks run, and the generic panels leave out the five types with panels of their own.
TEST_F(InspectorAdaptors, HoldTheRegistrysOwnListsAndSkipTheFiveTypes)
{
    const auto& dispatcher = InspectorDispatcher::GetInstance();
    EXPECT_EQ(dispatcher.mSkipped, (std::unordered_set<std::type_index>{
                                       typeid(Tags), typeid(EntityNameComponent), typeid(Audio),
                                       typeid(PickingComponent), typeid(SelectedEntityComponent)}));
    auto& registry = GameHarness::Registry();
    auto* transforms = static_cast<TolvekEditor::InspectorHelper<Transform>*>(
        dispatcher.FindComponentHelper(typeid(Transform)));
    ASSERT_NE(transforms, nullptr);
    EXPECT_EQ(transforms->mList, registry.GetComponentList<Transform>());
    auto* heartbeats = static_cast<TolvekEditor::ScriptInspectorHelper<HeartBeatScript>*>(
        dispatcher.FindScriptHelper(typeid(HeartBeatScript)));
    ASSERT_NE(heartbeats, nullptr);
    EXPECT_EQ(heartbeats->mList, registry.mScriptSection.GetList<HeartBeatScript>());

    // An instance the scene reader made is the one the adaptor sees.
    mHarness->LoadScene("Inspected.scene", FallingBoxScene());
    const int tone = FindEntity("Tone");
    ASSERT_NE(tone, -1);
    EXPECT_TRUE(heartbeats->mList->Has(tone));
}

} // namespace
