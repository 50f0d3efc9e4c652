/*
 * Pins down how JSON values are read into C++ values through their type details, from single
 * numbers up to whole records. Each check starts from a known value, reads a JSON text over it and
 * compares, so that a kept value can be told from one that was reset. A value of the wrong JSON
 * type normally leaves its target alone, with bool as the exception, and a missing vector
 * component or option index becomes 0, while a missing record member is kept. The tests work on
 * local values and need no entity world.
 */
#include "ReflectionTestSupport.h"

#include "engine/core/components/Components.h"
#include "game/scripts/Scripts.h"

#include <limits>
#include <string>
#include <tuple>
#include <vector>

using ReflectionTest::EngineLogCapture;
using ReflectionTest::ReadInto;
using ReflectionTest::RecordJson;

namespace
{

// One bare value read over a start value; the result is compared with the expected value.
template <typename T> struct ReadCase
{
    const char* mJson;
    // Choose a start that differs from the expected result unless the case is meant to show that
    // the value is kept.
    T mStart;
    T mExpected;
};

template <typename T> auto Comparable(const T& value)
{
    return value;
}

// Gives float3 a form that EXPECT_EQ can compare, and wins over the template as an exact
// non-template match. It must stay declared before RunReadCases, whose unqualified call would
// otherwise not find it.
std::tuple<float, float, float> Comparable(const float3& value)
{
    return {value.x, value.y, value.z};
}

// T cannot be deduced from nested braces, so callers have to name it, as in RunReadCases<float>.
template <typename T> void RunReadCases(std::initializer_list<ReadCase<T>> cases)
{
    for (const ReadCase<T>& c : cases)
    {
        SCOPED_TRACE(c.mJson);
        // Each case reads over its own copy, so results do not carry from one case to the next.
        T value = c.mStart;
        ReadInto(value, c.mJson);
        EXPECT_EQ(Comparable(value), Comparable(c.mExpected));
    }
}

} // namespace

TEST(TypeDetailReadTest, IntegersTakeTheLow32Bits)
{
    // Whole numbers wrap modulo 2^32: 4294967298 is 2^32 + 2 and gives 2, and -4294967297 is -2^32
    // - 1 and gives -1. A number with a fraction is not an integer to the reader, so 2.5 keeps the
    // start value.
    RunReadCases<std::int32_t>({
        {"7", 1, 7},
        {"-2147483648", 1, std::numeric_limits<std::int32_t>::min()},
        {"4294967295", 1, -1},
        {"4294967298", 1, 2},
        {"-4294967297", 1, -1},
        {"18446744073709551615", 1, -1},
        {"2.5", 1, 1},
        {"\"5\"", 1, 1},
        {"true", 1, 1},
        {"null", 1, 1},
        {"{}", 1, 1},
    });
    // The same low bits read as unsigned: -1 gives 4294967295 and 2^32 gives 0. The text 12.0 is
    // refused although its value is whole, because the decimal point makes rapidjson parse it as a
    // double.
    RunReadCases<std::uint32_t>({
        {"4294967295", 1, 4294967295u},
        {"-1", 1, 4294967295u},
        {"4294967296", 1, 0u},
        {"12.0", 1, 1u},
        {"[3]", 1, 1u},
    });
}

TEST(TypeDetailReadTest, FloatsTakeAnyNumber)
{
    // Integers are accepted here as well as fractions. A number beyond the float range stops at
    // the largest finite float with its sign, so 1e300 does not become infinity.
    RunReadCases<float>({
        {"1", 9.0f, 1.0f},
        {"-3", 9.0f, -3.0f},
        {"0.10000000149011612", 9.0f, 0.1f},
        {"0.1", 9.0f, 0.1f},
        {"18446744073709551615", 9.0f, 18446744073709551615.0f},
        {"-9223372036854775808", 9.0f, -9223372036854775808.0f},
        {"1e300", 9.0f, std::numeric_limits<float>::max()},
        {"-1e300", 9.0f, -std::numeric_limits<float>::max()},
        {"\"1.5\"", 9.0f, 9.0f},
        {"null", 9.0f, 9.0f},
        {"false", 9.0f, 9.0f},
    });
}

TEST(TypeDetailReadTest, BoolIsTrueOnlyForTrue)
{
    // Unlike the other kinds, bool does not keep its value on a wrong type. Starting from true
    // shows that 1, "true" and null all reset it to false.
    RunReadCases<bool>({
        {"true", false, true},
        {"false", true, false},
        {"1", true, false},
        {"\"true\"", true, false},
        {"null", true, false},
        {"{}", true, false},
    });
}

TEST(TypeDetailReadTest, VectorsReadFromObjectsOnly)
{
    // Three different start values show which component was kept. Absent and wrong-typed
    // components differ: the first becomes 0, the second stays, and a value that is no object
    // leaves all three alone.
    const float3 start{7.0f, 8.0f, 9.0f};
    RunReadCases<float3>({
        {R"({"x": 1, "y": 2, "z": 3})", start, {1.0f, 2.0f, 3.0f}},
        // A missing component reads as 0.
        {R"({"x": 1, "y": 2})", start, {1.0f, 2.0f, 0.0f}},
        {R"({})", start, {0.0f, 0.0f, 0.0f}},
        // A component of the wrong type keeps its value.
        {R"({"x": "1", "y": null, "z": 3.5})", start, {7.0f, 8.0f, 3.5f}},
        // The first of two equal keys is read.
        {R"({"x": 1, "x": 2, "y": 0, "z": 0})", start, {1.0f, 0.0f, 0.0f}},
        {R"([1, 2, 3])", start, start},
        {R"(5)", start, start},
        {R"("xyz")", start, start},
    });

    // The same rules for four components: y and z are absent and drop from 1 to 0, while x and w
    // take their values.
    float4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    ReadInto(colour, R"({"x": 0.5, "w": 0.25})");
    EXPECT_EQ(colour.x, 0.5f);
    EXPECT_EQ(colour.y, 0.0f);
    EXPECT_EQ(colour.z, 0.0f);
    EXPECT_EQ(colour.w, 0.25f);

    float2 offset{3.0f, 4.0f};
    ReadInto(offset, R"({"y": 1})");
    EXPECT_EQ(offset.x, 0.0f);
    EXPECT_EQ(offset.y, 1.0f);
}

TEST(TypeDetailReadTest, FixedStringsAreCutAtTheirCapacityWithAWarning)
{
    // Six characters more than a FixedString64 holds, so exactly the first 64 should remain.
    const std::string seventy(70, 'q');
    {
        EngineLogCapture log;
        FixedString64 name("before");
        ReadInto(name, "\"" + seventy + "\"");
        EXPECT_EQ(name.View(), std::string(64, 'q'));
        // The warning quotes the whole incoming text, all 70 characters, and not the part that was
        // stored.
        EXPECT_EQ(log.Count(spdlog::level::warn, "FixedString64 overloaded: " + seventy), 1);
    }
    {
        // The boundary case: 64 characters fit completely, with no place lost to a terminator, and
        // nothing is logged. The new capture in each block keeps the earlier warning out of this
        // check.
        EngineLogCapture log;
        FixedString64 name("before");
        ReadInto(name, "\"" + std::string(64, 'r') + "\"");
        EXPECT_EQ(name.View(), std::string(64, 'r'));
        EXPECT_TRUE(log.Lines().empty());
    }
    {
        EngineLogCapture log;
        TextComponent text;
        ReadInto(text, R"({"text": ")" + std::string(1500, 't') + "\"}");
        // The cut also applies to a string inside a record: of 1500 characters 1024 are stored,
        // and the length counts only those.
        EXPECT_EQ(text.text.mLength, 1024u);
        EXPECT_EQ(
            log.Count(spdlog::level::warn, "FixedString1024 overloaded: " + std::string(1500, 't')),
            1);
    }
    {
        // The text ends at its first NUL; what follows is neither stored nor counted.
        FixedString32 name("before");
        // The literal is raw, so the escape reaches the JSON parser as written and becomes a NUL
        // there. The parsed text has 43 characters, more than the 32 that fit, yet only the two
        // before the NUL are kept.
        ReadInto(name, R"("ab\u0000)" + std::string(40, 'z') + "\"");
        EXPECT_EQ(name.View(), "ab");
    }
    for (const char* notAString : {"5", "null", "{}", "[\"a\"]", "true"})
    {
        SCOPED_TRACE(notAString);
        FixedString128 name("kept");
        ReadInto(name, notAString);
        EXPECT_EQ(name.View(), "kept");
    }
}

TEST(TypeDetailReadTest, OptionListsSelectThroughSelect)
{
    struct Case
    {
        const char* mJson;
        std::int32_t mExpected;
        // Tells two outcomes apart that both leave the index at 1: an integer that Select refuses
        // and logs, and a value that never gets as far as Select.
        int mRefusals;
    };
    // With three options, 5 and -1 are refused. 4294967298 is first reduced to its low 32 bits,
    // which give the valid index 2, and an object without the key selects 0.
    const Case cases[] = {
        {R"({"selectedIndex": 2})", 2, 0},
        {R"({})", 0, 0},
        {R"({"other": 2})", 0, 0},
        {R"({"selectedIndex": 5})", 1, 1},
        {R"({"selectedIndex": -1})", 1, 1},
        {R"({"selectedIndex": 4294967298})", 2, 0},
        {R"({"selectedIndex": "2"})", 1, 0},
        {R"({"selectedIndex": 1.5})", 1, 0},
        {R"(2)", 1, 0},
        {R"([2])", 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mJson);
        EnumString options{"X", "Y", "Z"};
        // Starting at 1 separates a kept index from one reset to 0. The log capture begins
        // afterwards, so it sees only what the read causes.
        options.Select(1);
        EngineLogCapture log;
        ReadInto(options, c.mJson);
        EXPECT_EQ(options.mSelectedIndex, c.mExpected);
        EXPECT_EQ(log.Count(spdlog::level::debug, "Invalid index selected"), c.mRefusals);
        // Reading changes the selection only; the list of options has to come through untouched.
        EXPECT_EQ(options.mCount, 3u);
        EXPECT_EQ(options.mStrings[2], "Z");
    }
}

TEST(TypeDetailReadTest, ArraysReadTheOverlapOnly)
{
    Audio audio;
    // Three values for ten elements: indexes 0 to 2 are replaced and the others keep the 1 they
    // were constructed with.
    ReadInto(audio, R"({"mPitch": [2, 3, 4]})");
    EXPECT_EQ(audio.mPitch[0], 2.0f);
    EXPECT_EQ(audio.mPitch[2], 4.0f);
    EXPECT_EQ(audio.mPitch[3], 1.0f);
    EXPECT_EQ(audio.mPitch[9], 1.0f);

    // Twelve values for ten elements: the last two have no slot and must be dropped without
    // writing past the array.
    ReadInto(
        audio,
        R"({"mLoop": [true, true, true, true, true, true, true, true, true, true, true, true]})");
    for (bool loop : audio.mLoop)
        EXPECT_TRUE(loop);

    // Each element in its own kind's rules: a wrong-typed element keeps its value.
    ReadInto(audio,
             R"({"mSounds": ["a.wav", 5, "c.wav"], "mSoundType": [{"selectedIndex": 3}, 7]})");
    EXPECT_EQ(audio.mSounds[0].View(), "a.wav");
    EXPECT_TRUE(audio.mSounds[1].empty());
    EXPECT_EQ(audio.mSounds[2].View(), "c.wav");
    EXPECT_EQ(audio.mSoundType[0].mSelectedIndex, 3);
    EXPECT_EQ(audio.mSoundType[1].mSelectedIndex, 0);

    // Neither an object nor a bare number counts as an array, so both members stay as they were.
    // The 2 in the first pitch is left over from the first read of this same value.
    ReadInto(audio, R"({"mPitch": {"0": 9}, "mMax": 3})");
    EXPECT_EQ(audio.mPitch[0], 2.0f);
    EXPECT_EQ(audio.mMax[0], 50.0f);
}

TEST(TypeDetailReadTest, RecordsReadPresentMembersAndIgnoreTheRest)
{
    Transform transform;
    transform.mRotation = {10.0f, 20.0f, 30.0f};
    transform.mDirty = false;
    // Covers four rules in one text: the position's missing z becomes 0, the absent rotation is
    // kept, the unknown key is skipped, and the text given for the scale leaves it at 1.
    ReadInto(transform, R"({"mPosition": {"x": 1, "y": 2}, "unknown": 5, "mScale": "big"})");
    EXPECT_EQ(Comparable(transform.mPosition), Comparable(float3{1.0f, 2.0f, 0.0f}));
    EXPECT_EQ(Comparable(transform.mRotation), Comparable(float3{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(Comparable(transform.mScale), Comparable(float3{1.0f, 1.0f, 1.0f}));
    // Fields that are not registered are not touched.
    EXPECT_FALSE(transform.mDirty);

    // A duplicate member key: the first one counts.
    GateScript gate(3);
    ReadInto(gate, R"({"mSpeed": 4, "mSpeed": 8, "mDirection": {"selectedIndex": 2}})");
    EXPECT_EQ(gate.mSpeed, 4.0f);
    EXPECT_EQ(gate.mDirection.mSelectedIndex, 2);
    // The owner comes from the constructor argument and is not changed by reading the script's
    // members.
    EXPECT_EQ(gate.mOwner, 3);

    // A record value that is not an object reads nothing.
    for (const char* notAnObject : {"[]", "3", "null", "\"GateScript\""})
    {
        GateScript other(5);
        other.mDistance = 6.0f;
        ReadInto(other, notAnObject);
        EXPECT_EQ(other.mDistance, 6.0f);
    }

    // A record without members ignores whatever its object holds.
    Flock flock;
    flock.mFlockState = 0;
    ReadInto(flock, R"({"mFlockState": 2, "mTarget": 4})");
    EXPECT_EQ(flock.mFlockState, 0);
    EXPECT_EQ(flock.mTarget, -1);
}

// Keys are matched a word at a time: a key of the member's length that differs in any one byte
// names no member, for names of one word, of more and of a part word.
TEST(TypeDetailReadTest, AKeyOffByOneByteNamesNoMember)
{
    const struct
    {
        const char* mName;
        // A pointer to member lets one loop check several fields. The two long names have equal
        // length and differ only in their second and third letters.
        float PlatformScript::*mMember;
    } cases[] = {
        {"minMovementThreshold", &PlatformScript::minMovementThreshold},
        {"maxMovementThreshold", &PlatformScript::maxMovementThreshold},
        {"delayTime", &PlatformScript::delayTime},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.mName;
        // Runs one step past the last character on purpose: that final pass leaves the key intact
        // and proves that the correct name is still found.
        for (std::size_t i = 0; i <= name.size(); ++i)
        {
            std::string key = name;
            if (i < name.size())
                key[i] = static_cast<char>(key[i] ^ 0x20);
            SCOPED_TRACE(key);
            PlatformScript script(1);
            script.*c.mMember = -1.0f;
            ReadInto(script, "{\"" + key + "\": 7}");
            EXPECT_EQ(script.*c.mMember, i == name.size() ? 7.0f : -1.0f);
        }
    }
    RigidBody body;
    for (const char* key : {"mMass", "mMasS", "Mmass", "mRestitutioN", "nRestitution"})
    {
        SCOPED_TRACE(key);
        body.mMass = -1.0f;
        body.mRestitution = -1.0f;
        ReadInto(body, std::string("{\"") + key + "\": 7}");
        // Both fields start at -1, so the sum is -2 if neither was written. The one correct key
        // gives 7 - 1 = 6.
        EXPECT_EQ(body.mMass + body.mRestitution, std::string(key) == "mMass" ? 6.0f : -2.0f);
    }
}

TEST(TypeDetailReadTest, AOptionListComponentKeepsItsOptionsFromTheConstructor)
{
    AIStateComponent cell;
    cell.mAIState.Select(4);
    cell.mAIPrevState.Select(1);
    cell.mDeployedSwitchID = 12;
    const rapidjson::Document document = ReflectionTest::Parse(RecordJson(cell));

    AIStateComponent restored;
    // Reads from the nested value directly, because RecordJson puts the record under its type
    // name. The option text checked below comes from the constructor of restored, as reading sets
    // only the index.
    TolvekMeta::GetTypeDetail<AIStateComponent>()->Read(&restored, document["AIStateComponent"]);
    EXPECT_EQ(restored.mAIState.mSelectedIndex, 4);
    EXPECT_EQ(restored.mAIPrevState.mSelectedIndex, 1);
    EXPECT_EQ(restored.mDeployedSwitchID, 12);
    EXPECT_EQ(restored.mAIState.GetString(4), "Deployed");
}

namespace
{

// Types without a default constructor are built from an owner id of -1. The choice must be made
// with if constexpr, since T() would not compile for them even in a branch that is never taken.
template <typename T> T MakeValue()
{
    if constexpr (std::is_default_constructible_v<T>)
    {
        return T();
    }
    else
    {
        return T(-1);
    }
}

// Offers every JSON type to every member of the record: nothing may reach a rapidjson
// assertion, and the value must still write valid JSON afterwards.
template <typename T> void OfferEveryJsonType(const char* typeName)
{
    SCOPED_TRACE(typeName);
    // Besides one of each JSON type, the list has integers at the 64-bit limits, a double beyond
    // the float range, a mixed array, and objects whose x, y, z, w or selectedIndex hold wrong
    // types.
    const char* values[] = {"null",
                            "true",
                            "false",
                            "0",
                            "-1",
                            "18446744073709551615",
                            "-9223372036854775808",
                            "1.5e300",
                            "\"text\"",
                            "[]",
                            R"([1, "a", {}, [], null, true, 2.5, {"selectedIndex": "x"}])",
                            "{}",
                            R"({"x": "a", "y": [], "z": {}, "w": null, "selectedIndex": "q"})",
                            R"({"selectedIndex": {"selectedIndex": 1}})"};
    const TolvekMeta::TypeDetail& record = TolvekMeta::GetRecord<T>();
    // Walks the registered members, so a member added to a type later is covered without a change
    // here.
    for (const auto& member : record.mMembers)
    {
        for (const char* value : values)
        {
            // A new target for each value keeps one bad read from being hidden, or caused, by an
            // earlier one.
            T target = MakeValue<T>();
            ReadInto(target, std::string("{\"") + member.mName + "\": " + value + "}");
            rapidjson::Document check;
            // Writing the result back also catches damage that the read did not show, such as a
            // non-finite float, for which JSON has no notation.
            check.Parse(RecordJson(target).c_str());
            EXPECT_FALSE(check.HasParseError()) << member.mName << " " << value;
        }
    }
}

} // namespace

TEST(TypeDetailReadTest, NoJsonValueReachesARapidjsonAssertion)
{
// Expands to one call for each type in the reflected list, so new types join the test by
// themselves. The leading :: looks the type up in the global namespace, and the text of its name
// labels failures.
#define TOLVEK_OFFER(kind, keyword, name) OfferEveryJsonType<::name>(#name);
    TOLVEK_REFLECTED_TYPES(TOLVEK_OFFER)
#undef TOLVEK_OFFER
}

// The record read walks the keys once, trying the member after the last one found first: keys
// out of member order, repeated after other keys or unknown must still give each member the
// value of its first key.
TEST(TypeDetailReadTest, EachMemberTakesItsFirstKeyInAnyKeyOrder)
{
    struct Case
    {
        const char* mJson;
        float mDistance;
        float mSpeed;
        int mPartner;
    };
    // A partner that is not mentioned stays at 0. In the third case the later 9 and 8 must lose to
    // the earlier 3 and 2, and in the last one neither a longer name nor one with other letter
    // case may match mSpeed.
    const Case cases[] = {
        {R"({"mDoorPartner": 1, "mDistance": 2, "mSpeed": 3})", 2.0f, 3.0f, 1},
        {R"({"mSpeed": 3, "mDistance": 2, "mDoorPartner": 1})", 2.0f, 3.0f, 1},
        {R"({"mSpeed": 3, "mDistance": 2, "mSpeed": 9, "mDistance": 8})", 2.0f, 3.0f, 0},
        {R"({"mDistance": 2, "mDoorPartner": 1, "mDistance": 7, "mSpeed": 3})", 2.0f, 3.0f, 1},
        {R"({"x": 1, "mSpeed": 3, "mSpeedy": 4, "mspeed": 5, "mDistance": 2})", 2.0f, 3.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mJson);
        GateScript gate(0);
        ReadInto(gate, c.mJson);
        EXPECT_EQ(gate.mDistance, c.mDistance);
        EXPECT_EQ(gate.mSpeed, c.mSpeed);
        EXPECT_EQ(gate.mDoorPartner, c.mPartner);
    }

    const float3 start{7.0f, 8.0f, 9.0f};
    // Vector components follow the same first-key rule in any order. In the last case w is unknown
    // to a float3 and the absent y becomes 0.
    RunReadCases<float3>({
        {R"({"z": 3, "y": 2, "x": 1})", start, {1.0f, 2.0f, 3.0f}},
        {R"({"x": 1, "y": 2, "x": 5, "z": 3})", start, {1.0f, 2.0f, 3.0f}},
        {R"({"y": 2, "x": 1, "y": 6, "z": 3})", start, {1.0f, 2.0f, 3.0f}},
        {R"({"x": 1, "w": 4, "z": 3})", start, {1.0f, 0.0f, 3.0f}},
    });
}

// A record longer than the reader's stack room is read the same way.
TEST(TypeDetailReadTest, ALongRecordReadsEveryMember)
{
    constexpr int kCount = 100;
    struct Wide
    {
        // Starts as all zeros. The values read are i + 1, so a member that was skipped shows up as
        // 0, even the first one.
        std::int32_t mValues[kCount] = {};
    };
    std::vector<std::string> names;
    // All names are made before the first c_str() is taken below, because growing the vector can
    // move its strings and leave earlier pointers dangling. Keep the two loops separate, and names
    // alive as long as record is used.
    for (int i = 0; i < kCount; ++i)
        names.push_back(std::string("v").append(std::to_string(i)));
    TolvekMeta::TypeDetail record(0);
    // Builds the record by hand, one member for each array element: member i lies at byte offset 4
    // * i and carries its name's length beside the name.
    for (int i = 0; i < kCount; ++i)
        record.mMembers.push_back({names[i].c_str(), sizeof(std::int32_t) * i,
                                   TolvekMeta::GetTypeDetail<std::int32_t>(),
                                   static_cast<std::uint32_t>(names[i].size())});

    // Keys in reverse order, and a second key for member 0 that must not count.
    std::string json = "{";
    for (int i = kCount - 1; i >= 0; --i)
        json += "\"v" + std::to_string(i) + "\": " + std::to_string(i + 1) + ", ";
    // The loop leaves a comma after its last pair, so this extra key also completes the object.
    // Member 0 has already received 1 by then and must not become 500.
    json += "\"v0\": 500}";
    rapidjson::Document document;
    document.Parse(json.c_str());
    ASSERT_FALSE(document.HasParseError());

    Wide wide;
    record.Read(&wide, document);
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(wide.mValues[i], i + 1) << i;
}
