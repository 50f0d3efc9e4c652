/*
 * Exercises the adaptors that move components and scripts between JSON and a registry: lookup,
 * fallback to defaults, adding, merging, prefab templates and the limit on a count. Most tests
 * take an adaptor from the serializer singleton, feed it JSON text through the fixture's helpers
 * and then inspect the registry's lists directly. They share one registry whose entities are
 * cleared before and after each test, but templates outlive that clearing, so prefab ids and tag
 * names must stay unique to this code. One test near the end builds its own registry and adaptors
 * to reach the case where a script list does not exist yet.
 */
#include "ReflectionTestSupport.h"
#include "game/scripts/ScriptTypeTable.h"

#include "editor/inspector/InspectorDispatcher.h"
#include "engine/core/components/Components.h"
#include "engine/core/ecs/ECSWorld.h"
#include "engine/meta/Serializer.h"
#include "engine/scripting/RegisterScripts.h"
#include "game/scripts/Scripts.h"

#include <set>
#include <string>

using ReflectionTest::Parse;
using TolvekEngine::ECSWorld;
using TolvekEngine::EntityRegistry;
using TolvekEngine::ISerializerHelper;
using TolvekEngine::Serializer;

namespace
{

// The world after the start-up registrations, with no entity alive.
class SerializerHelperTest : public ReflectionTest::RegisteredWorldTest
{
protected:
    static Serializer& Writer() { return Serializer::GetInstance(); }

    // Takes the short type name, such as "Transform". The adaptor stays owned by the serializer,
    // whose map holds it through a smart pointer, so callers only borrow the reference.
    static ISerializerHelper& Component(const std::string& name)
    {
        ISerializerHelper* helper = Writer().FindComponentHelper(name);
        EXPECT_NE(helper, nullptr) << name;
        return *helper;
    }
    static ISerializerHelper& Script(const std::string& name)
    {
        ISerializerHelper* helper = Writer().FindScriptHelper(name);
        EXPECT_NE(helper, nullptr) << name;
        return *helper;
    }

    // What Serialize writes, inside an object of its own.
    static std::string Serialized(ISerializerHelper& helper, int entity)
    {
        // Serialize emits a key followed by its value, and a key is legal only inside an object.
        // The result has the form {"Transform": {...}}, which is why callers index by the type
        // name first.
        rapidjson::StringBuffer buffer;
        TolvekMeta::JsonWriter writer(buffer);
        writer.StartObject();
        helper.Serialize(entity, writer);
        writer.EndObject();
        return buffer.GetString();
    }

    // Here json is the value that belongs under the type's key, not the keyed object that
    // Serialized returns. A round trip therefore has to step into the type name before reading.
    static void Deserialize(ISerializerHelper& helper, int entity, const std::string& json)
    {
        const rapidjson::Document document = Parse(json);
        helper.Deserialize(Registry(), entity, document);
    }

    // Takes the same JSON form as Deserialize, but the id is that of a prefab and the result goes
    // to the list's template map instead of to an entity.
    static void DeserializeArchetype(ISerializerHelper& helper, int archetypeId,
                                     const std::string& json)
    {
        const rapidjson::Document document = Parse(json);
        helper.DeserializeArchetype(Registry(), archetypeId, document);
    }
};

// Prefab ids that no other test of the program uses: templates outlive scene clears.
constexpr int kArchetype = 7101;
// Nothing is ever read into this id, so its absence from a list shows that a template is made only
// for the id asked for.
constexpr int kOtherArchetype = 7102;

} // namespace

// Adding or removing a component or script type means updating the name set, the counts here and
// the inspector's counts further down together.
TEST_F(SerializerHelperTest, EveryTypeHasOneAdaptorUnderItsTypeAndItsShortName)
{
    const std::set<std::string> componentNames = {"EntityNameComponent",
                                                  "Transform",
                                                  "RenderComponent",
                                                  "Render2DComponent",
                                                  "AnimationComponent",
                                                  "SkeletalAnimationComponent",
                                                  "RigidBody",
                                                  "GhostObject",
                                                  "EmitterComponent",
                                                  "ParticleComponent",
                                                  "Tags",
                                                  "LightComponent",
                                                  "CameraComponent",
                                                  "InstanceMeshComponent",
                                                  "TextComponent",
                                                  "NavMeshBoxVolume",
                                                  "Audio",
                                                  "ButtonComponent",
                                                  "AIStateComponent",
                                                  "Flock",
                                                  "SelectedEntityComponent",
                                                  "PickingComponent"};
    // Collecting the keys into an ordered set makes the comparison independent of the map's own
    // order, and it fails for an extra name as well as for a missing one.
    std::set<std::string> keys;
    for (const auto& [name, helper] : Writer().mComponentHelpersByName)
        keys.insert(name);
    EXPECT_EQ(keys, componentNames);
    EXPECT_EQ(Writer().mComponentHelpers.size(), 22u);
    EXPECT_EQ(Writer().mComponentHelpersByName.size(), 22u);
    for (const auto& [name, helper] : Writer().mComponentHelpersByName)
    {
        // The name leads to a type index through the registry, and the lookup by that index must
        // return the very same adaptor object, not merely one of the same kind.
        const std::type_index type = Registry().mComponentNames.at(name);
        EXPECT_EQ(Writer().FindComponentHelper(type), helper.get()) << name;
    }

    EXPECT_EQ(Writer().mScriptHelpers.size(), 37u);
    EXPECT_EQ(Writer().mScriptHelpersByName.size(), 37u);
    for (const TolvekEngine::ScriptTypeRow& row : TolvekEngine::kScriptTypeTable)
    {
        // A row's full name begins with its class or struct keyword, as in "struct Checkpoint",
        // while the adaptors are filed under the part after it.
        const std::string shortName(TolvekEngine::ScriptShortName(row.mFullName));
        EXPECT_NE(Writer().FindScriptHelper(shortName), nullptr) << shortName;
        // The full name with its keyword is never a key of these maps.
        EXPECT_EQ(Writer().FindScriptHelper(std::string(row.mFullName)), nullptr);
    }
    // The two lookup overloads, by text and by type, must meet at one object. The explicit
    // std::string and std::type_index arguments choose the overload.
    EXPECT_EQ(Writer().FindScriptHelper(std::string("Checkpoint")),
              Writer().FindScriptHelper(std::type_index(typeid(Checkpoint))));
    EXPECT_EQ(Writer().FindScriptHelper(std::string("struct Checkpoint")), nullptr);
    // Lookup is case-sensitive, and a name that is not found gives null instead of an error.
    EXPECT_EQ(Writer().FindScriptHelper(std::string("gatescript")), nullptr);
    EXPECT_EQ(Writer().FindComponentHelper(std::string("NoSuchComponent")), nullptr);

    // The inspector holds as many adaptors as the serializer does. Being in the skip set does not
    // remove a type from that count, which stays at 22 with five types skipped.
    const auto& dispatcher = TolvekEditor::InspectorDispatcher::GetInstance();
    EXPECT_EQ(dispatcher.mComponentHelpers.size(), 22u);
    EXPECT_EQ(dispatcher.mScriptHelpers.size(), 37u);
    EXPECT_EQ(dispatcher.mSkipped, (std::unordered_set<std::type_index>{
                                       typeid(Tags), typeid(EntityNameComponent), typeid(Audio),
                                       typeid(PickingComponent), typeid(SelectedEntityComponent)}));
}

TEST_F(SerializerHelperTest, SerializeWritesTheEntityValueOrTheListDefault)
{
    const int entity = Registry().CreateEntityWithId(3);
    Registry().AddComponent<Transform>(entity);
    // The entity differs from a fresh value only in position, and the list default below only in
    // scale, so each output shows its source: y 1.5 with scale 1, or y 0 with scale 2.
    Registry().GetComponent<Transform>(entity).mPosition = {0.0f, 1.5f, 0.0f};

    auto list = Registry().GetComponentList<Transform>();
    // The default belongs to a list that other tests share, so it is put back at the end.
    // Otherwise every later fallback to it would see a scale of 2.
    const Transform savedDefault = list->mDefault;
    list->mDefault.mScale = {2.0f, 2.0f, 2.0f};

    const rapidjson::Document own = Parse(Serialized(Component("Transform"), entity));
    EXPECT_EQ(own["Transform"]["mPosition"]["y"].GetDouble(), 1.5);
    EXPECT_EQ(own["Transform"]["mScale"]["x"].GetDouble(), 1.0);

    // -1, an entity without the component and an id beyond the list all get the default.
    const int other = Registry().CreateEntityWithId(4);
    for (int id : {-1, other, 5999})
    {
        SCOPED_TRACE(id);
        const rapidjson::Document written = Parse(Serialized(Component("Transform"), id));
        EXPECT_EQ(written["Transform"]["mScale"]["x"].GetDouble(), 2.0);
        EXPECT_EQ(written["Transform"]["mPosition"]["y"].GetDouble(), 0.0);
    }
    list->mDefault = savedDefault;

    // Scripts follow the same rule: -1 names no entity, so the list's default is written, with its
    // speed of 2.
    const rapidjson::Document script = Parse(Serialized(Script("GateScript"), -1));
    EXPECT_EQ(script["GateScript"]["mSpeed"].GetDouble(), 2.0);
}

// The first read adds the component and later reads change it in place, so a partial object acts
// as a patch on what the entity already has.
TEST_F(SerializerHelperTest, ComponentDeserializeAddsOnceAndOverwritesPresentMembers)
{
    const int entity = Registry().CreateEntityWithId(2);
    // A written Transform read back under its key restores all three members.
    Transform source;
    source.mPosition = {1.0f, 2.0f, 3.0f};
    source.mRotation = {0.0f, 90.0f, 0.0f};
    source.mScale = {4.0f, 5.0f, 6.0f};
    // RecordJson goes through the type's detail, not through the adaptor, yet it writes the same
    // keyed form. The inner object is what the adaptor reads.
    const rapidjson::Document written = Parse(ReflectionTest::RecordJson(source));
    Component("Transform").Deserialize(Registry(), entity, written["Transform"]);
    const Transform& read = Registry().GetComponent<Transform>(entity);
    EXPECT_EQ(read.mPosition.z, 3.0f);
    EXPECT_EQ(read.mRotation.y, 90.0f);
    EXPECT_EQ(read.mScale.x, 4.0f);

    // Only the scale is given, so position and rotation must survive from the first read. A count
    // of 1 shows that no second component was added.
    Deserialize(Component("Transform"), entity, R"({"mScale": {"x": 7, "y": 8, "z": 9}})");
    auto list = Registry().GetComponentList<Transform>();
    EXPECT_EQ(list->mCount, 1);
    const Transform& second = Registry().GetComponent<Transform>(entity);
    EXPECT_EQ(second.mScale.x, 7.0f);
    EXPECT_EQ(second.mPosition.z, 3.0f);
    EXPECT_EQ(second.mRotation.y, 90.0f);

    // Members absent from a first read keep the fresh value's defaults.
    Deserialize(Component("RigidBody"), entity, R"({"mMass": 2.5})");
    const RigidBody& body = Registry().GetComponent<RigidBody>(entity);
    EXPECT_EQ(body.mMass, 2.5f);
    EXPECT_EQ(body.mHalfExtent.x, 0.5f);
    // The JSON holds no owner; the id is filled in when the component is added to the entity.
    EXPECT_EQ(body.mOwnerID, entity);
}

TEST_F(SerializerHelperTest, ComponentDeserializeRefusesIdsTheRegistryDoesNotHold)
{
    Registry().CreateEntityWithId(0);
    auto list = Registry().GetComponentList<Transform>();
    // Only id 0 is alive. The cases are the id just after it, one further away, and two negative
    // ones, of which -1 also stands for "no entity" when serializing.
    for (int id : {1, 40, -1, -7})
    {
        SCOPED_TRACE(id);
        Deserialize(Component("Transform"), id, R"({"mPosition": {"x": 5, "y": 5, "z": 5}})");
        EXPECT_FALSE(Registry().HasComponent<Transform>(id));
    }
    // HasComponent alone would miss a refused read that landed in the shared default. An x of 5
    // there would give it away.
    EXPECT_EQ(list->mCount, 0);
    EXPECT_EQ(list->mDefault.mPosition.x, 0.0f);
    EXPECT_EQ(Registry().GetComponent<Transform>(-1).mPosition.x, 0.0f);

    // No tag is filed when the add is refused.
    Deserialize(Component("Tags"), 1, R"({"mName": "RefusedTagName"})");
    EXPECT_EQ(Registry().mTagManager.FindTagId("RefusedTagName"), -1);
}

// The tag is filed from the name at the moment the component is added. Later reads change the
// stored text but leave the entity's tag membership alone.
TEST_F(SerializerHelperTest, TheFirstTagsReadFilesTheTagAndASecondOnlyRenames)
{
    const int entity = Registry().CreateEntityWithId(5);
    auto& tags = Registry().mTagManager;
    // The name must be unknown beforehand, or finding it after the read would prove nothing.
    ASSERT_EQ(tags.FindTagId("SerializerTestPlayer"), -1);

    Deserialize(Component("Tags"), entity,
                R"({"mTag": {"selectedIndex": 3}, "mName": "SerializerTestPlayer"})");
    // The tag is filed under mName; the option index in mTag is stored separately and does not
    // choose the tag.
    const int tagId = tags.FindTagId("SerializerTestPlayer");
    ASSERT_NE(tagId, -1);
    const Tags& value = Registry().GetComponent<Tags>(entity);
    EXPECT_EQ(value.mTagId, tagId);
    EXPECT_EQ(value.mTag.mSelectedIndex, 3);
    // Membership is kept in both directions, entity to tag and tag to set of entities, and the two
    // must agree.
    EXPECT_EQ(tags.GetTagOfEntity(entity), tagId);
    EXPECT_TRUE(tags.mSets.at(tagId).Contains(entity));
    EXPECT_EQ(tags.FirstEntityWithTag("SerializerTestPlayer"), entity);

    // After this read the component's name and its tag's name differ on purpose: the text is
    // "SerializerTestOther", while the tag id still belongs to "SerializerTestPlayer".
    Deserialize(Component("Tags"), entity, R"({"mName": "SerializerTestOther"})");
    const Tags& again = Registry().GetComponent<Tags>(entity);
    EXPECT_EQ(again.mName.View(), "SerializerTestOther");
    EXPECT_EQ(again.mTagId, tagId);
    EXPECT_EQ(again.mTag.mSelectedIndex, 3);
    EXPECT_EQ(tags.GetTagOfEntity(entity), tagId);
    EXPECT_TRUE(tags.mSets.at(tagId).Contains(entity));
    EXPECT_EQ(tags.FindTagId("SerializerTestOther"), -1);

    // A second entity with the same name joins the same tag.
    const int second = Registry().CreateEntityWithId(6);
    Deserialize(Component("Tags"), second, R"({"mName": "SerializerTestPlayer"})");
    EXPECT_EQ(Registry().GetComponent<Tags>(second).mTagId, tagId);
    EXPECT_TRUE(tags.mSets.at(tagId).Contains(second));
}

TEST_F(SerializerHelperTest, DeserializeArchetypeKeepsOneTemplateAndTouchesNoEntity)
{
    auto bodies = Registry().GetComponentList<RigidBody>();
    // Templates are not removed with the entities, so this confirms that the first read below
    // starts from a fresh value.
    ASSERT_EQ(bodies->mArchetypes.count(kArchetype), 0u);
    DeserializeArchetype(Component("RigidBody"), kArchetype, R"({"mMass": 3, "mRadius": 1.5})");
    ASSERT_EQ(bodies->mArchetypes.count(kArchetype), 1u);
    EXPECT_EQ(bodies->mArchetypes.at(kArchetype).mOwnerID, -1);
    EXPECT_EQ(bodies->mArchetypes.at(kArchetype).mMass, 3.0f);

    DeserializeArchetype(Component("RigidBody"), kArchetype, R"({"mMass": 4})");
    // The second read starts from the stored template, not from a new value: the mass goes from 3
    // to 4 and the radius keeps the 1.5 of the first read.
    const RigidBody& merged = bodies->mArchetypes.at(kArchetype);
    EXPECT_EQ(merged.mMass, 4.0f);
    EXPECT_EQ(merged.mRadius, 1.5f);
    EXPECT_EQ(bodies->mCount, 0);

    auto& tags = Registry().mTagManager;
    DeserializeArchetype(Component("Tags"), kArchetype, R"({"mName": "SerializerTestPrefabTag"})");
    auto tagList = Registry().GetComponentList<Tags>();
    EXPECT_EQ(tagList->mArchetypes.at(kArchetype).mName.View(), "SerializerTestPrefabTag");
    // A tag template keeps its name as plain data. Its tag id stays -1 and no tag is filed,
    // because there is no entity to join one.
    EXPECT_EQ(tagList->mArchetypes.at(kArchetype).mTagId, -1);
    EXPECT_EQ(tags.FindTagId("SerializerTestPrefabTag"), -1);
    EXPECT_TRUE(tags.mTagOfEntity.empty());
    EXPECT_EQ(tagList->mCount, 0);

    // A script template is built with owner -1 and merged the same way.
    DeserializeArchetype(Script("GateScript"), kArchetype, R"({"mDistance": 6})");
    DeserializeArchetype(Script("GateScript"), kArchetype, R"({"mSpeed": 1})");
    auto gates = Registry().mScriptSection.GetList<GateScript>();
    const GateScript& gate = gates->mArchetypes.at(kArchetype);
    EXPECT_EQ(gate.mOwner, -1);
    // The distance comes from the first read and the speed from the second, while the partner,
    // named in neither, keeps its initial 0.
    EXPECT_EQ(gate.mDistance, 6.0f);
    EXPECT_EQ(gate.mSpeed, 1.0f);
    EXPECT_EQ(gate.mDoorPartner, 0);
    EXPECT_EQ(gates->mCount, 0);
    EXPECT_EQ(gates->mArchetypes.count(kOtherArchetype), 0u);
}

TEST_F(SerializerHelperTest, ScriptDeserializeAddsOnceAndKeepsTheOwner)
{
    const int entity = Registry().CreateEntityWithId(8);
    Deserialize(Script("SwitchScript"), entity,
                R"({"RBCQuota": 3, "TargetType": {"selectedIndex": 2}})");
    auto switches = Registry().mScriptSection.GetList<SwitchScript>();
    ASSERT_TRUE(switches->Has(entity));
    const SwitchScript* first = &switches->Get(entity);
    EXPECT_EQ(first->mOwner, entity);
    EXPECT_EQ(first->RBCQuota, 3u);
    EXPECT_EQ(first->TargetType.mSelectedIndex, 2);
    // The tether was not in the JSON and keeps its initial -1. The option texts are not in it
    // either, so GetString works only because the script's construction supplied them.
    EXPECT_EQ(first->SwitchTether, -1);
    EXPECT_EQ(first->TargetType.GetString(3), "AIRVENT");

    Deserialize(Script("SwitchScript"), entity, R"({"SwitchTether": 12})");
    EXPECT_EQ(switches->mCount, 1);
    const SwitchScript* second = &switches->Get(entity);
    EXPECT_EQ(second->mOwner, entity);
    EXPECT_EQ(second->SwitchTether, 12);
    EXPECT_EQ(second->RBCQuota, 3u);

    // A script needs no live entity, but a negative id is refused.
    Deserialize(Script("SwitchScript"), 700, R"({"RBCQuota": 1})");
    EXPECT_TRUE(switches->Has(700));
    Deserialize(Script("SwitchScript"), -1, R"({"RBCQuota": 9})");
    // The two instances are the entity's and the one for id 700. The refused -1 neither added a
    // third nor wrote its 9 into the default.
    EXPECT_EQ(switches->mCount, 2);
    EXPECT_EQ(switches->mDefault.RBCQuota, 0u);

    // A memberless script attaches from an empty object.
    Deserialize(Script("HeartBeatScript"), entity, "{}");
    EXPECT_TRUE(Registry().mScriptSection.GetList<HeartBeatScript>()->Has(entity));
}

// Uses a registry without any registered scripts, so the adaptor itself has to create the list,
// record its name and set up its update entry.
TEST(ScriptSerializerHelperTest, AMissingListIsMadeWithItsUpdateSwitch)
{
    EntityRegistry registry;
    // This list is kept in a variable so that the end of the test can show it was left unused; the
    // second adaptor's list needs no such check.
    auto gates = std::make_shared<TolvekEngine::ScriptList<GateScript>>();
    TolvekEngine::ScriptSerializerHelper<GateScript> gateHelper(gates);
    TolvekEngine::ScriptSerializerHelper<UI_FollowMouse> mouseHelper(
        std::make_shared<TolvekEngine::ScriptList<UI_FollowMouse>>());
    ASSERT_EQ(registry.mScriptSection.GetList<GateScript>(), nullptr);

    const rapidjson::Document gate = Parse(R"({"mDistance": 2})");
    gateHelper.Deserialize(registry, 9, gate);
    const rapidjson::Document empty = Parse("{}");
    mouseHelper.Deserialize(registry, 9, empty);

    auto made = registry.mScriptSection.GetList<GateScript>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->Has(9));
    EXPECT_EQ(made->Get(9).mDistance, 2.0f);
    // The section files the new list under the full name with its keyword, unlike the serializer,
    // which uses the short one.
    EXPECT_EQ(registry.mScriptSection.mScriptNames.count("class GateScript"), 1u);
    EXPECT_TRUE(registry.mScriptSection.mUpdateEnabled.at(std::type_index(typeid(GateScript))));
    EXPECT_TRUE(registry.mScriptSection.GetList<UI_FollowMouse>()->Has(9));
    // For this type there is no entry at all, which is not the same as an entry of false: a lookup
    // with at() would throw here.
    EXPECT_EQ(registry.mScriptSection.mUpdateEnabled.count(std::type_index(typeid(UI_FollowMouse))),
              0u);
    // The adaptor's own list is not where a missing list's instance goes.
    EXPECT_FALSE(gates->Has(9));
}

// The count is limited to 0 to 10, the number of elements in the component's arrays: 25 becomes
// 10, -3 becomes 0, and 4 and 10 pass unchanged.
TEST_F(SerializerHelperTest, AudioUsedFromAFileStaysWithinTheArrays)
{
    const int entity = Registry().CreateEntityWithId(1);
    struct Case
    {
        const char* mJson;
        int mExpected;
    };
    for (const Case& c : {Case{R"({"mAudioUsed": 4})", 4}, Case{R"({"mAudioUsed": 25})", 10},
                          Case{R"({"mAudioUsed": -3})", 0}, Case{R"({"mAudioUsed": 10})", 10}})
    {
        SCOPED_TRACE(c.mJson);
        // All cases share one entity and one template. The first adds them and the others read
        // over the previous result, so -3 must turn an existing 10 into 0.
        Deserialize(Component("Audio"), entity, c.mJson);
        EXPECT_EQ(Registry().GetComponent<Audio>(entity).mAudioUsed, c.mExpected);
        // Templates take the limit as well, so a count beyond the arrays is not stored in a prefab
        // either.
        DeserializeArchetype(Component("Audio"), kArchetype, c.mJson);
        EXPECT_EQ(Registry().GetComponentList<Audio>()->mArchetypes.at(kArchetype).mAudioUsed,
                  c.mExpected);
    }
}
