/*
 * Feeds the scene loader mistyped, cut, randomly edited, very deep and overfull text and checks
 * that the entity registry stays consistent. Broken syntax must make the load return false and
 * leave no entity, while values of the wrong type are passed over and the load still returns true.
 * Loads that share a test are separated by Reset, because ids left by an earlier load would count
 * as taken and change the number of live entities.
 */
#include "tests/meta/scene/SceneFileSupport.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace SceneFileSupport;

namespace
{

class MalformedScene : public SceneFileTest
{
protected:
    // What must hold after any load, whatever the file held.
    void ExpectConsistentWorld(const std::string& what)
    {
        EntityRegistry& registry = Registry();
        int alive = 0;
        // Scanning the whole id range, rather than a list the registry keeps, also finds live
        // entities that its count has lost.
        for (int id = 0; id < kMaxEntities; ++id)
        {
            if (!registry.IsAlive(id))
                continue;
            ++alive;
            const int parent = registry.GetEntityRecord(id).mParent;
            if (parent != -1)
            {
                EXPECT_TRUE(registry.IsAlive(parent)) << what;
                EXPECT_TRUE(registry.GetEntityRecord(parent).mChildren.contains(id)) << what;
            }
        }
        EXPECT_EQ(alive, registry.GetLiveCount()) << what;
        // A free id that is still alive could be handed out to a second entity.
        for (const int id : registry.mFreeIds)
            EXPECT_FALSE(registry.IsAlive(id)) << what;
    }
};

TEST_F(MalformedScene, WrongTypesAreSkippedAndTheRestIsRead)
{
    struct Case
    {
        const char* what;
        const char* text;
        // Entities expected after the load. A record counts once its id is accepted, even if its
        // other members are skipped.
        int alive;
    };
    // In "children of other types" entity 1 lives but its Child is no array and is ignored; 3
    // lives, 7 and the text id "4" are dropped, and 5 lives although its Child is a number: three
    // alive. In "a child that names its parent" ids 1 and 2 are taken when they come up again, so
    // two remain and no cycle forms.
    const Case cases[] = {
        {"sections of other types", R"({"Skybox": 1, "Prefabs": {}, "Materials": "x",
            "Models": null, "Instance_Models": 3, "Animators": {}, "ECS": []})",
         0},
        {"ECS without its array", R"({"ECS": {"AllEntities": {"eId": 1}}})", 0},
        {"records that are no objects", R"({"ECS": {"AllEntities": [1, "a", [], null,
            {"eId": 3}]}})",
         1},
        {"components of other types", R"({"ECS": {"AllEntities": [{"eId": 1, "Transform": 5,
            "RigidBody": [], "Tags": "Player", "EntityNameComponent": {"mName": 12}}]}})",
         1},
        {"members of other types", R"({"ECS": {"AllEntities": [{"eId": 1,
            "Transform": {"mPosition": [1, 2, 3], "mScale": {"x": "a", "y": null}},
            "RigidBody": {"mShapeType": {"selectedIndex": 99}, "mMass": "heavy"},
            "Audio": {"mAudioUsed": 99999, "mSounds": 7}}]}})",
         1},
        {"scripts of other types", R"({"ECS": {"AllEntities": [{"eId": 1,
            "EntityScripts": [1, 2], "PrefabName": 4}, {"eId": 2, "EntityScripts":
            {"GateScript": 3, "NoSuchScript": {}, "Checkpoint": {"mNextScene": 5}}}]}})",
         2},
        {"children of other types", R"({"ECS": {"AllEntities": [{"eId": 1, "Child": {"eId": 2}},
            {"eId": 3, "Child": [7, {"eId": "4"}, {"eId": 5, "Child": 9}]}]}})",
         3},
        {"a child that names its parent", R"({"ECS": {"AllEntities": [{"eId": 1,
            "Child": [{"eId": 2, "Child": [{"eId": 1}, {"eId": 2}]}]}]}})",
         2},
        {"asset elements of other types", R"({"Materials": [[], 1, {"materialId": []}],
            "Animators": [{"animatorType": 1}, {"animatorType": 1, "animatorPath": 3}],
            "Prefabs": [{"prefabPath": 1}, {"prefabPath": "nowhere.prefab"}, "x"]})",
         0},
        {"an empty object", "{}", 0},
        {"keys that are no sections", R"({"": 1, "skybox": {}, "ecs": {"AllEntities": []}})", 0},
    };
    for (const Case& c : cases)
    {
        Reset();
        EXPECT_TRUE(LoadText(c.text)) << c.what;
        EXPECT_EQ(Registry().GetLiveCount(), c.alive) << c.what;
        ExpectConsistentWorld(c.what);
        SaveText(); // and the world can be written again
    }
}

TEST_F(MalformedScene, TruncatedFilesAreRefused)
{
    const std::string fixture = ReadFile(Fixture("RoundTrip.scene"));
    // With an empty fixture the loop below would not run once, and the test would pass without
    // checking anything.
    ASSERT_GT(fixture.size(), 100u);
    // Length 0 is the empty file. The bound stays short of the whole text, so the closing brace of
    // the root is missing from every cut.
    for (std::size_t length = 0; length + 1 < fixture.size(); length += 13)
    {
        Reset();
        const std::string what = "cut at " + std::to_string(length);
        EXPECT_FALSE(LoadText(fixture.substr(0, length))) << what;
        // A cut far into the entity list must not leave the records before it in the world.
        EXPECT_EQ(Registry().GetLiveCount(), 0) << what;
    }
}

TEST_F(MalformedScene, CorruptedFilesNeverBreakTheWorld)
{
    const std::string fixture = ReadFile(Fixture("RoundTrip.scene"));
    // JSON punctuation, digits and letters found in literals and escapes, so that an edit can
    // change structure or type and not just the wording of a string.
    const std::string alphabet = "{}[]\":,-019e.xtnul \\";
    // The fixed start value gives the same 400 texts on each run, so a failing round can be
    // repeated.
    std::uint32_t state = 12345u;
    auto next = [&state]()
    {
        // A linear congruential step; unsigned overflow wraps by definition. The low bits of such
        // a sequence repeat after short periods, so the return drops eight of them.
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 400; ++round)
    {
        std::string text = fixture;
        // One to four characters are overwritten in place. The length stays the same, and two
        // edits may hit the same spot.
        const int edits = 1 + static_cast<int>(next() % 4);
        for (int i = 0; i < edits; ++i)
            text[next() % text.size()] = alphabet[next() % alphabet.size()];
        Reset();
        // The result is ignored because an edit may well leave valid JSON; only the world
        // afterwards counts.
        LoadText(text);
        ExpectConsistentWorld("round " + std::to_string(round));
        if (HasFailure())
        {
            ADD_FAILURE() << text;
            return;
        }
    }
}

// Builds the text in loops, without recursion. Chain(2) lists {"eId": 0, "Child": [{"eId": 1}]}:
// the first depth - 1 closings end a record and the array around it, the last one ends only the
// root.
std::string Chain(int depth)
{
    std::string chain = R"({"ECS": {"AllEntities": [)";
    for (int id = 0; id < depth; ++id)
        chain += "{\"eId\": " + std::to_string(id) + (id + 1 < depth ? ", \"Child\": [" : "");
    for (int id = 0; id < depth; ++id)
        chain += id + 1 < depth ? "}]" : "}";
    return chain + "]}}";
}

TEST_F(MalformedScene, DeeplyNestedFilesDoNotExhaustTheStack)
{
    // The deepest tree a scene can hold: every id in one chain of children.
    ASSERT_TRUE(LoadText(Chain(kMaxEntities)));
    EXPECT_EQ(Registry().GetLiveCount(), kMaxEntities);
    // Ids grow with the depth, so this checks the link at the far end of the chain.
    EXPECT_EQ(Registry().GetEntityRecord(kMaxEntities - 1).mParent, kMaxEntities - 2);
    // Written indentation grows with the depth, so the written form is checked on a shorter
    // chain.
    Reset();
    ASSERT_TRUE(LoadText(Chain(500)));
    const std::string saved = SaveText();
    Reset();
    ASSERT_TRUE(LoadText(saved));
    EXPECT_EQ(Registry().GetLiveCount(), 500);
    EXPECT_EQ(SaveText(), saved);

    // Nesting that is no entity tree at all.
    Reset();
    const std::string arrays = std::string(R"({"ECS": {"AllEntities": )") +
                               std::string(200000, '[') + std::string(200000, ']') + "}}";
    // The brackets balance, so this is valid JSON and the load succeeds. Code that recursed once
    // per level would go 200000 calls deep.
    EXPECT_TRUE(LoadText(arrays));
    const std::string objects =
        std::string(R"({"ECS": {"AllEntities": [{"eId": 1, "Transform": )") +
        []
    {
        std::string s;
        // The nesting sits inside a component of a valid record, so the unusable value has to be
        // skipped while entity 1 is kept.
        for (int i = 0; i < 100000; ++i)
            s += "{\"mPosition\": ";
        s += "1";
        s += std::string(100000, '}');
        return s;
    }() +
        "}]}}";
    EXPECT_TRUE(LoadText(objects));
    EXPECT_TRUE(Registry().IsAlive(1));
}

TEST_F(MalformedScene, MoreRecordsThanIdsFillTheWorldAndNoMore)
{
    std::string text = R"({"ECS": {"AllEntities": [)";
    for (int id = 0; id < kMaxEntities + 50; ++id)
    {
        if (id > 0)
            text += ',';
        text += "{\"eId\": ";
        // The first kMaxEntities records fill the world, the next ten are out of range, and the
        // last forty wrap round to ids 0 to 39, which are taken. Both log messages below are
        // therefore due.
        text += std::to_string(id % (kMaxEntities + 10));
        text += '}';
    }
    text += "]}}";
    EngineLog log;
    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(Registry().GetLiveCount(), kMaxEntities);
    EXPECT_TRUE(Registry().mFreeIds.empty());
    EXPECT_EQ(Registry().CreateEntity(), -1);
    EXPECT_TRUE(log.Contains("out of range"));
    EXPECT_TRUE(log.Contains("already used"));
}

} // namespace
