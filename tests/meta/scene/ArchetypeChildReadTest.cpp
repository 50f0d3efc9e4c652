/*
 * Loads prefab files written on the spot and checks how nested "Child" records turn into templates
 * of their own. LoadArchetype fills the registry's per-type template maps and the child lists in
 * mArchetypeChildren, and InstantiateArchetype then builds entities from both. The order of keys
 * within a record matters, since a child's template is only known once its name has been read.
 */
#include "tests/meta/scene/SceneFileSupport.h"

#include "game/scripts/Scripts.h"

#include <string>
#include <vector>

using namespace SceneFileSupport;

namespace
{

using ArchetypeChildRead = SceneFileTest;

TEST_F(ArchetypeChildRead, ChildTemplatesAreNamedAfterTheirNameComponent)
{
    const std::string path = mScratch / "ReadTree.prefab";
    // The branch has its Transform before its name and its other components after it, to show the
    // effect of key order. The second record has no name and the third entry is a plain number,
    // which must not stop the load.
    WriteFile(path, R"({"ArcheActor": {"EntityNameComponent": {"mName": "ReadTree"},
        "Child": [
            {"eId": 1, "Transform": {"mScale": {"x": 5, "y": 5, "z": 5}},
             "EntityNameComponent": {"mName": "ReadBranch"}, "RenderComponent": {"mAlpha": 0.5},
             "EntityScripts": {"GateScript": {"mSpeed": 8}},
             "Child": [{"EntityNameComponent": {"mName": "ReadLeaf"}}]},
            {"Transform": {}, "Child": [{"EntityNameComponent": {"mName": "ReadOrphan"}}]},
            7]}})");
    EntityRegistry& registry = Registry();
    const int root = ArchetypeManager::GetInstance().LoadArchetype(path);
    ASSERT_NE(root, -1);
    const int branch = registry.FindArchetypeId("ReadBranch.prefab");
    const int leaf = registry.FindArchetypeId("ReadLeaf.prefab");
    ASSERT_NE(branch, -1);
    ASSERT_NE(leaf, -1);
    // Three entries stand in the file, but only the named one is listed.
    EXPECT_EQ(registry.mArchetypeChildren.at(root), std::vector<int>{branch});
    EXPECT_EQ(registry.mArchetypeChildren.at(branch), std::vector<int>{leaf});
    // A record without a name is listed under no template; its own children still are read.
    EXPECT_NE(registry.FindArchetypeId("ReadOrphan.prefab"), -1);
    // A failed look-up gives -1, so a list under that key would mean the nameless record was
    // stored as a parent.
    EXPECT_EQ(registry.mArchetypeChildren.count(-1), 0u);

    // What stood before the name is lost; what followed it reached the child's template.
    EXPECT_EQ(registry.GetComponentList<Transform>()->mArchetypes.count(branch), 0u);
    EXPECT_FLOAT_EQ(registry.GetComponentList<RenderComponent>()->mArchetypes.at(branch).mAlpha,
                    0.5f);
    EXPECT_FLOAT_EQ(registry.mScriptSection.GetList<GateScript>()->mArchetypes.at(branch).mSpeed,
                    8.0f);

    const int tree = registry.InstantiateArchetype("ReadTree.prefab");
    ASSERT_NE(tree, -1);
    const auto& children = registry.GetEntityRecord(tree).mChildren;
    ASSERT_EQ(children.size(), 1u);
    const int made = *children.begin();
    EXPECT_FLOAT_EQ(registry.GetScript<GateScript>(made).mSpeed, 8.0f);
    // The template's script is copied, but its owner must be the new entity.
    EXPECT_EQ(registry.GetScript<GateScript>(made).mOwner, made);
    EXPECT_EQ(registry.GetEntityRecord(made).mChildren.size(), 1u);

    // A second file naming the same child keeps the child list that is there.
    const std::string other = mScratch / "ReadTree2.prefab";
    // ReadBranch already has the child ReadLeaf from the first file, so ReadTwig must not replace
    // it or join it.
    WriteFile(other, R"({"ArcheActor": {"Child": [{"EntityNameComponent": {"mName": "ReadBranch"},
        "Child": [{"EntityNameComponent": {"mName": "ReadTwig"}}]}]}})");
    ASSERT_NE(ArchetypeManager::GetInstance().LoadArchetype(other), -1);
    EXPECT_EQ(registry.mArchetypeChildren.at(branch), std::vector<int>{leaf});
}

TEST_F(ArchetypeChildRead, DeepTemplateNestingIsCut)
{
    std::string text = R"({"ArcheActor": {"EntityNameComponent": {"mName": "ReadDeep"}, "Child": )";
    const int depth = 20000;
    // Each round opens an array and an object, and the second loop closes them in reverse, giving
    // valid JSON 20000 levels deep.
    for (int i = 0; i < depth; ++i)
        text += R"([{"EntityNameComponent": {"mName": "ReadDeepChild"}, "Child": )";
    text += "[]";
    for (int i = 0; i < depth; ++i)
        text += "}]";
    text += "}}";
    const std::string path = mScratch / "ReadDeep.prefab";
    WriteFile(path, text);
    // Must exist before the load, or the message about the depth would be missed.
    EngineLog log;
    EXPECT_NE(ArchetypeManager::GetInstance().LoadArchetype(path), -1);
    EXPECT_TRUE(log.Contains("nested deeper than"));
    // The child names itself: instantiation cuts the cycle.
    EXPECT_NE(Registry().InstantiateArchetype("ReadDeep.prefab"), -1);
    // One root and one child: the child's template lists itself, and that repeat is not followed.
    EXPECT_EQ(Registry().GetLiveCount(), 2);
}

} // namespace
