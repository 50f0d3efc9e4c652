/*
 * Pins the exact JSON text the reflection writer produces, first for whole records and then for
 * single values. RecordJson puts a component or script under a key that is its type name, while
 * ValueJson gives the bare value. The golden tests compare complete strings, so indentation,
 * member order and number format all count. The later tests parse the text again to check array
 * sizes, replaced non-finite numbers and the round trip of floats.
 */
#include "ReflectionTestSupport.h"

#include "engine/core/components/Components.h"
#include "game/scripts/Scripts.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <rapidjson/writer.h>
#include <string>

using ReflectionTest::EngineLogCapture;
using ReflectionTest::RecordJson;
using ReflectionTest::ValueJson;

TEST(TypeDetailWriteTest, DefaultTransformGolden)
{
    // The raw string starts and ends directly at its braces, so the expected text has no leading
    // or trailing newline. Its four-space indentation is part of the comparison and must survive
    // any reformatting of this source.
    const char* golden = R"({
    "Transform": {
        "mPosition": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        },
        "mRotation": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        },
        "mScale": {
            "x": 1.0,
            "y": 1.0,
            "z": 1.0
        }
    }
})";
    EXPECT_EQ(RecordJson(Transform()), golden);
}

TEST(TypeDetailWriteTest, DefaultRigidBodyGoldenFollowsRegistrationOrder)
{
    // The struct declares mIsKinematic and mInvisWall first; the file follows the record.
    const char* golden = R"({
    "RigidBody": {
        "mOffset": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        },
        "mMass": 0.0,
        "mDamping": 0.0,
        "mRestitution": 0.0,
        "mShapeType": {
            "selectedIndex": 0
        },
        "mRadius": 0.0,
        "mHeight": 0.0,
        "mHalfExtent": {
            "x": 0.5,
            "y": 0.5,
            "z": 0.5
        },
        "mGravity": true,
        "mIsKinematic": false,
        "mInvisWall": false
    }
})";
    // The half extents of 0.5 and the enabled gravity come from the constructor, so the golden
    // also pins these defaults. The -1 passed here appears nowhere in the text.
    EXPECT_EQ(RecordJson(RigidBody(-1)), golden);
}

TEST(TypeDetailWriteTest, ScriptRecordGoldenLeavesTheOwnerOut)
{
    // The 42 differs from every value in the golden, so it would stand out if the owner were
    // written.
    NumberScript digit(42);
    digit.mSpeed = 0.1f;
    // This is the largest unsigned 32-bit value; a writer that went through a signed int would
    // print -1.
    digit.mNumber = 4294967295u;
    // The string in memory is Digit "Red"\PBR. JSON escapes quotes and backslashes as C++ does, so
    // the raw golden looks just like this literal.
    digit.mMaterial = "Digit \"Red\"\\PBR";
    const char* golden = R"({
    "NumberScript": {
        "mNumber": 4294967295,
        "mSpeed": 0.10000000149011612,
        "mOffset": {
            "x": 0.0,
            "y": 0.0,
            "z": 0.0
        },
        "mScale": {
            "x": 1.0,
            "y": 1.0,
            "z": 1.0
        },
        "mMaterial": "Digit \"Red\"\\PBR"
    }
})";
    EXPECT_EQ(RecordJson(digit), golden);
}

TEST(TypeDetailWriteTest, MemberlessRecordsWriteAnEmptyObject)
{
    // An object without members closes on the same line, with no line break between its braces.
    EXPECT_EQ(RecordJson(Flock()), "{\n    \"Flock\": {}\n}");
    EXPECT_EQ(RecordJson(PickingComponent()), "{\n    \"PickingComponent\": {}\n}");
    EXPECT_EQ(RecordJson(SelectedEntityComponent()), "{\n    \"SelectedEntityComponent\": {}\n}");
    EXPECT_EQ(RecordJson(InvisibleBarrierScript(-1)), "{\n    \"InvisibleBarrierScript\": {}\n}");
    EXPECT_EQ(RecordJson(PlayerCameraScript(-1)), "{\n    \"PlayerCameraScript\": {}\n}");
    EXPECT_EQ(RecordJson(HeartBeatScript(-1)), "{\n    \"HeartBeatScript\": {}\n}");
    EXPECT_EQ(RecordJson(UI_FollowMouse(-1)), "{\n    \"UI_FollowMouse\": {}\n}");
}

TEST(TypeDetailWriteTest, ArraysWriteEveryElementOnALineOfItsOwn)
{
    std::array<float, 10> pitches{};
    pitches.fill(1.0f);
    // The last element differs from the rest, so a dropped or reordered element shows up in the
    // text.
    pitches[9] = 0.25f;
    EXPECT_EQ(ValueJson(pitches), "[\n    1.0,\n    1.0,\n    1.0,\n    1.0,\n    1.0,\n    1.0,\n"
                                  "    1.0,\n    1.0,\n    1.0,\n    0.25\n]");

    // Every Audio member but mAudioUsed is a ten-element array, however few sounds are used.
    Audio audio;
    audio.mAudioUsed = 1;
    const rapidjson::Document document = ReflectionTest::Parse(RecordJson(audio));
    const rapidjson::Value& object = document["Audio"];
    EXPECT_EQ(object["mAudioUsed"].GetInt(), 1);
    for (const char* key : {"mSoundType", "mPersonalVol", "mLoop", "mSounds", "mPitch", "mMin",
                            "mMax", "mFrequency", "mReverb"})
    {
        // Names the key in a failure message, since the assertions below are the same for all nine
        // keys.
        SCOPED_TRACE(key);
        ASSERT_TRUE(object[key].IsArray());
        EXPECT_EQ(object[key].Size(), 10u);
    }
    EXPECT_EQ(object["mSoundType"][0]["selectedIndex"].GetUint(), 0u);
    // Index 9 lies far beyond the one sound in use, yet it still holds a string and not null.
    EXPECT_TRUE(object["mSounds"][9].IsString());
}

TEST(TypeDetailWriteTest, PrimitiveValueForms)
{
    struct Case
    {
        // Owns its text because ValueJson returns a temporary; the expected side can stay a
        // pointer to a literal.
        std::string mWritten;
        const char* mExpected;
    };
    EnumString options{"A", "B", "C"};
    options.Select(2);
    // Floats are printed as the double they widen to, so 0.1f gives 0.10000000149011612. Whole
    // numbers keep a ".0", positive exponents carry no plus sign, and the enum writes its index 2
    // and not its text "C".
    const Case cases[] = {
        {ValueJson(0.1f), "0.10000000149011612"},
        {ValueJson(1.0f), "1.0"},
        {ValueJson(0.0f), "0.0"},
        {ValueJson(-2.5f), "-2.5"},
        {ValueJson(100000.0f), "100000.0"},
        {ValueJson(1e-7f), "1.0000000116860974e-7"},
        {ValueJson(std::numeric_limits<float>::max()), "3.4028234663852886e38"},
        {ValueJson(std::int32_t{-7}), "-7"},
        {ValueJson(std::uint32_t{4294967295u}), "4294967295"},
        {ValueJson(true), "true"},
        {ValueJson(float2{1.0f, 2.0f}), "{\n    \"x\": 1.0,\n    \"y\": 2.0\n}"},
        {ValueJson(float4{1.0f, 2.0f, 3.0f, 4.0f}),
         "{\n    \"x\": 1.0,\n    \"y\": 2.0,\n    \"z\": 3.0,\n    \"w\": 4.0\n}"},
        {ValueJson(options), "{\n    \"selectedIndex\": 2\n}"},
        {ValueJson(FixedString32("tab\there")), "\"tab\\there\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.mWritten, c.mExpected);
}

TEST(TypeDetailWriteTest, NonFiniteFloatsBecomeZeroWithAWarning)
{
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()})
    {
        // A new capture for each bad value keeps the warnings of one round out of the count of the
        // next.
        EngineLogCapture log;
        // The finite y between two bad members shows that the replacement works per number and
        // does not void the whole vector.
        float3 value{bad, 1.0f, bad};
        const std::string text = ValueJson(value);
        EXPECT_EQ(text, "{\n    \"x\": 0.0,\n    \"y\": 1.0,\n    \"z\": 0.0\n}");
        rapidjson::Document document;
        document.Parse(text.c_str());
        EXPECT_FALSE(document.HasParseError());
        int warnings = 0;
        for (const auto& line : log.Lines())
            warnings += line.mLevel == spdlog::level::warn ? 1 : 0;
        // One warning for each replaced number, here x and z.
        EXPECT_EQ(warnings, 2);
    }
}

// Over a spread of float bit patterns: the text reads back as the same float, it is never longer
// than what rapidjson's own double output prints, and it has exactly as many significant digits
// as the shortest round-trip form of the widened double.
TEST(TypeDetailWriteTest, FloatTextIsTheShortestThatReadsBack)
{
    // Counts digits without exponent, sign, point, leading or trailing zeros, so different
    // notations compare equal: "100000.0" and "1e+05" both give 1. Zero has no significant digit
    // and gives 0.
    auto significantDigits = [](std::string text)
    {
        const auto e = text.find_first_of("eE");
        if (e != std::string::npos)
            text.resize(e);
        std::string digits;
        for (char c : text)
            if (c >= '0' && c <= '9')
                digits += c;
        digits.erase(0, digits.find_first_not_of('0'));
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        return digits.size();
    };
    int checked = 0;
    // The counter has 64 bits because a 32-bit one would wrap before passing the limit and loop
    // forever. The step is 15 short of 65536, so the low bits change along with sign and exponent.
    for (std::uint64_t pattern = 0; pattern <= 0xFFFFFFFFull; pattern += 65521)
    {
        const std::uint32_t bits = static_cast<std::uint32_t>(pattern);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        // Infinities and NaNs are written as 0.0 and so could not read back.
        if (!std::isfinite(value))
            continue;
        const std::string ours = ValueJson(value);

        rapidjson::Document document;
        document.Parse(ours.c_str());
        ASSERT_FALSE(document.HasParseError()) << ours;
        // The engine's own reader gives back the float; a correctly rounding reader gives back
        // the very double (rapidjson's default parse may be an ulp off in the double).
        ASSERT_EQ(static_cast<float>(document.GetDouble()), value) << ours;
        ASSERT_EQ(std::strtod(ours.c_str(), nullptr), static_cast<double>(value)) << ours;

        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> plain(buffer);
        plain.Double(static_cast<double>(value));
        ASSERT_LE(ours.size(), std::strlen(buffer.GetString())) << ours;

        // Without a precision argument std::to_chars yields the shortest text that reads back. It
        // adds no terminating null, which is why the string below is built from a pointer pair.
        char shortest[64];
        const auto end = std::to_chars(shortest, shortest + sizeof(shortest),
                                       static_cast<double>(value), std::chars_format::scientific)
                             .ptr;
        ASSERT_EQ(significantDigits(ours), significantDigits(std::string(shortest, end))) << ours;
        ++checked;
    }
    // Fails if every pattern was skipped, which would otherwise pass without testing anything.
    EXPECT_GT(checked, 0);
}
