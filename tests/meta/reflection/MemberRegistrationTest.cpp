#include "ReflectionTestSupport.h"

#include "engine/core/components/Components.h"
#include "game/scripts/ScriptTypeTable.h"
#include "game/scripts/Scripts.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using ReflectionTest::RecordJson;
using TolvekMeta::GetRecord;
using TolvekMeta::GetTypeDetail;

namespace
{

enum class Kind
{
    component,
    script
};

constexpr bool kIsScript_component = false;
constexpr bool kIsScript_script = true;

template <typename T> T MakeDefault(Kind kind)
{
    if constexpr (std::is_constructible_v<T, int> && !std::is_aggregate_v<T>)
    {
        if (kind == Kind::script)
            return T(-1);
    }
    if constexpr (std::is_default_constructible_v<T>)
    {
        return T();
    }
    else
    {
        return T(-1);
    }
}

// A float member holds what a float can hold.
double AsFloat(double value)
{
    return static_cast<double>(static_cast<float>(value));
}

// Gives every member of a written default value another value, distinct per member, so that
// two members sharing storage or a member read into the wrong place shows in the result.
void Change(rapidjson::Value& value, const TolvekMeta::Base& kind, double seed,
            rapidjson::Document::AllocatorType& allocator)
{
    const std::string name = kind.mName;
    if (name == "int")
        value.SetInt(value.GetInt() + 1000 + static_cast<int>(seed));
    else if (name == "unsigned")
        value.SetUint(value.GetUint() + 2000u + static_cast<unsigned>(seed));
    else if (name == "float")
        value.SetDouble(AsFloat(value.GetDouble() + 1.5 + seed));
    else if (name == "bool")
        value.SetBool(!value.GetBool());
    else if (name.rfind("fixedString", 0) == 0)
    {
        const std::string text = "text" + std::to_string(static_cast<int>(seed));
        value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
    }
    else if (name == "enumString")
        value["selectedIndex"].SetUint(1u - value["selectedIndex"].GetUint());
    else if (name == "float2" || name == "float3" || name == "float4")
    {
        double step = 0.0;
        for (const char* key : {"x", "y", "z", "w"})
        {
            if (value.HasMember(key))
                value[key].SetDouble(AsFloat(value[key].GetDouble() + 1.5 + seed + (step += 0.25)));
        }
    }
    else if (name == "std::array<>")
    {
        const auto& array = static_cast<const TolvekMeta::TypeDetail_StdArray&>(kind);
        double element = 0.0;
        for (auto& item : value.GetArray())
            Change(item, *array.mElementType, seed + (element += 20.0), allocator);
    }
    else
        ADD_FAILURE() << "unknown kind " << name;
}

template <typename T> void CheckRoundTrip(Kind kind, const char* typeName)
{
    SCOPED_TRACE(typeName);
    const TolvekMeta::TypeDetail& record = GetRecord<T>();
    rapidjson::Document changed = ReflectionTest::ParseExact(RecordJson(MakeDefault<T>(kind)));
    rapidjson::Value& members = changed[record.mName];
    ASSERT_EQ(members.MemberCount(), record.mMembers.size());
    double seed = 0.0;
    for (const auto& member : record.mMembers)
        Change(members[member.mName], *member.mType, seed += 100.0, changed.GetAllocator());

    T value = MakeDefault<T>(kind);
    record.Read(&value, members);
    const rapidjson::Document written = ReflectionTest::ParseExact(RecordJson(value));
    rapidjson::StringBuffer expected;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> expectedWriter(expected);
    changed.Accept(expectedWriter);
    EXPECT_TRUE(written == changed) << RecordJson(value) << "\nexpected\n" << expected.GetString();

    if constexpr (requires { value.mOwner; })
    {
        EXPECT_EQ(value.mOwner, -1);
    }
}

} // namespace

// Every member of every record survives a read and a write with a value of its own.
TEST(MemberRegistrationTest, EveryRecordRoundTripsEveryMember)
{
#define TOLVEK_ROUND_TRIP(kind, keyword, name) CheckRoundTrip<::name>(Kind::kind, #name);
    TOLVEK_REFLECTED_TYPES(TOLVEK_ROUND_TRIP)
#undef TOLVEK_ROUND_TRIP
}

// A record's name is the key its adaptor is filed under, so it must be the type's short name
// as the component and script tables give it, and the keyword must agree with theirs.
template <typename T, bool IsScript>
void CheckName(std::set<std::string>& names, const std::string& shortName,
               const std::string& fullName)
{
    SCOPED_TRACE(fullName);
    const std::string recordName = GetRecord<T>().mName;
    EXPECT_EQ(recordName, shortName);
    names.insert(recordName);
    if constexpr (IsScript)
    {
        EXPECT_EQ(TolvekEngine::ScriptTypeInfo<T>::kFullName, fullName);
        EXPECT_EQ(TolvekEngine::ScriptTypeInfo<T>::kShortName, recordName);
    }
    else
    {
        EXPECT_EQ(TolvekEngine::ComponentTraits<T>::kTypeName, fullName);
        EXPECT_EQ(TolvekEngine::ShortTypeName(TolvekEngine::ComponentTraits<T>::kTypeName),
                  recordName);
    }
}

TEST(MemberRegistrationTest, RecordNamesAreTheShortTypeNames)
{
    std::set<std::string> componentNames;
    std::set<std::string> scriptNames;
#define TOLVEK_CHECK_NAME(kind, keyword, name)                                                     \
    CheckName<::name, kIsScript_##kind>(kIsScript_##kind ? scriptNames : componentNames, #name,    \
                                        #keyword " " #name);
    TOLVEK_REFLECTED_TYPES(TOLVEK_CHECK_NAME)
#undef TOLVEK_CHECK_NAME
    EXPECT_EQ(componentNames.size(), 22u);
    EXPECT_EQ(scriptNames.size(), 37u);
}

// The member counts of the script type table, type by type.
TEST(MemberRegistrationTest, ScriptMemberCountsMatchTheScriptTable)
{
    const std::map<std::string, std::size_t> counts = {
        {"DoorSwitchScript", 1},
        {"GateScript", 4},
        {"AirventScript", 3},
        {"InvisibleBarrierScript", 0},
        {"PathfindingMoveScript", 3},
        {"PlatformScript", 5},
        {"PlayerControllerScript", 11},
        {"SwitchScript", 6},
        {"BrokenObjectScript", 5},
        {"BloodClotScript", 2},
        {"TestScript", 2},
        {"PlayerCameraScript", 0},
        {"Checkpoint", 1},
        {"CellBehaviourScript", 2},
        {"GUIScript", 18},
        {"BGMScript", 3},
        {"BacteriaScript", 9},
        {"BrokenBridgeScript", 11},
        {"NumberScript", 5},
        {"UI_ChangeScene", 6},
        {"UI_ButtonChangeScene", 4},
        {"DialogueScript", 7},
        {"UI_PauseMenuManager", 9},
        {"UI_OptionsControl", 4},
        {"UI_VolumeBar", 4},
        {"PipeScript", 2},
        {"CameraMovementScript", 2},
        {"TutorialCameraScript", 16},
        {"TriggerDialogueScript", 2},
        {"TransitionOnInitScript", 6},
        {"CannonScript", 4},
        {"GenericCutsceneScript", 20},
        {"HeartBeatScript", 0},
        {"UI_FollowMouse", 0},
        {"PreloadSceneScript", 3},
        {"CreditScript", 5},
        {"UI_MenuKeyboardControl", 1},
    };
#define TOLVEK_CHECK_COUNT(kind, keyword, name)                                                    \
    if (std::string_view(#kind) == "script")                                                       \
    {                                                                                              \
        ASSERT_TRUE(counts.count(#name)) << #name;                                                 \
        EXPECT_EQ(GetRecord<::name>().mMembers.size(), counts.at(#name)) << #name;                 \
    }
    TOLVEK_REFLECTED_TYPES(TOLVEK_CHECK_COUNT)
#undef TOLVEK_CHECK_COUNT
}

// The defaults of the script constructors, as the scene files rely on them for absent keys.
TEST(MemberRegistrationTest, ScriptDefaultsComeFromTheConstructor)
{
    const rapidjson::Document gate = ReflectionTest::Parse(RecordJson(GateScript(-1)));
    EXPECT_EQ(gate["GateScript"]["mDoorPartner"].GetInt(), 0);
    EXPECT_EQ(gate["GateScript"]["mSpeed"].GetDouble(), 2.0);
    const GateScript gateValue(-1);
    EXPECT_EQ(gateValue.mDirection.mCount, 3u);

    const SwitchScript switchValue(-1);
    EXPECT_EQ(switchValue.SwitchTether, -1);
    EXPECT_EQ(switchValue.TargetType.GetString(3), "AIRVENT");

    const UI_ButtonChangeScene button(-1);
    EXPECT_EQ(button.mButtonType.mCount, 13u);
    EXPECT_EQ(button.mButtonType.GetString(12), "HowToPlay_MainMenu");
    EXPECT_TRUE(button.mShowMouseNextScene);

    EXPECT_EQ(BrokenObjectScript(-1).PrefabToSpawn.View(), "Platelets.prefab");
    EXPECT_EQ(BrokenBridgeScript(-1).PrefabToSpawn.View(), "Platelets.prefab");
    EXPECT_EQ(UI_ChangeScene(-1).mKey.GetString(5), "Any");
    EXPECT_EQ(UI_VolumeBar(-1).mVolumeBarType.GetString(2), "AMB");
    EXPECT_EQ(UI_MenuKeyboardControl(-1).mTotalMenuItems, 6);
    EXPECT_FLOAT_EQ(TransitionOnInitScript(-1).borderTime, 0.001f);
    EXPECT_EQ(GUIScript(-1).mTextOffset.x, 1.5f);
    EXPECT_EQ(PlayerControllerScript(-1).minAimAngle, -30.0f);
    EXPECT_EQ(BacteriaScript(-1).health, 3u);
    EXPECT_EQ(BGMScript(-1).mCurrentlyPlaying2, 1);
    EXPECT_TRUE(CannonScript(-1).Enable);
    EXPECT_TRUE(GenericCutsceneScript(-1).transitionToNextScene);
}

// Records and primitive kinds share one id counter, handed out in registration order; the
// array details count on their own.
TEST(MemberRegistrationTest, TypeIdsFollowRegistrationOrder)
{
    EXPECT_EQ(GetTypeDetail<Tags>()->mTypeId, 0);
    EXPECT_EQ(GetTypeDetail<EnumString>()->mTypeId, 1);
    EXPECT_EQ(GetTypeDetail<FixedString32>()->mTypeId, 2);
    EXPECT_EQ(GetTypeDetail<AIStateComponent>()->mTypeId, 3);
    EXPECT_EQ(GetTypeDetail<int>()->mTypeId, 4);
    EXPECT_EQ(GetTypeDetail<Flock>()->mTypeId, 5);

    std::set<int> arrayIds;
    for (const auto& member : GetRecord<Audio>().mMembers)
    {
        if (std::string(member.mType->mName) == "std::array<>")
            arrayIds.insert(member.mType->mTypeId);
    }
    EXPECT_EQ(arrayIds, (std::set<int>{0, 1, 2, 3}));
}

// Every record is set up in the fixed order, whatever asks for one first: the record ids rise
// along that order, and the last record's id counts every record and primitive kind before it.
TEST(MemberRegistrationTest, RecordIdsRiseInSetUpOrder)
{
    std::vector<int> ids;
#define TOLVEK_RECORD_ID(kind, keyword, name) ids.push_back(GetTypeDetail<::name>()->mTypeId);
    TOLVEK_REFLECTED_TYPES(TOLVEK_RECORD_ID)
#undef TOLVEK_RECORD_ID
    ASSERT_EQ(ids.size(), 59u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // 59 records and the 13 primitive kinds share the counter; the last record is the first to
    // hold a FixedString1024, which therefore takes the id after it.
    EXPECT_EQ(ids.back(), 59 + 13 - 2);
    EXPECT_EQ(GetTypeDetail<FixedString1024>()->mTypeId, 59 + 13 - 1);
    EXPECT_EQ(GetTypeDetail<CellBehaviourScript>()->mTypeId, 6);
    EXPECT_EQ(GetTypeDetail<float>()->mTypeId, 7);
    EXPECT_EQ(GetTypeDetail<Transform>()->mTypeId, GetTypeDetail<CreditScript>()->mTypeId + 1);
}
