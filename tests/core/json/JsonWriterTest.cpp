// The file writer must lay text out exactly as rapidjson's pretty writer does: files saved
// before it came in have to stay byte for byte the same when saved again.
#include "engine/core/json/JsonWriter.h"

#include <gtest/gtest.h>

#include <rapidjson/prettywriter.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace
{

using TolvekEngine::JsonWriter;
using Reference = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Random text over every byte value: runs of plain text with the bytes that need escaping
// now and then among them.
std::string RandomText(std::mt19937& random)
{
    // The length runs from 0 to 39, so empty strings occur as well.
    std::string text(random() % 40, '\0');
    for (char& c : text)
    {
        // Of 24 draws one gives a control character, one a special character, two a high byte and
        // the other twenty plain text.
        switch (random() % 24)
        {
        case 0:
            // 0x00 to 0x1f, which JSON requires to be escaped. NUL is among them, so callers must
            // pass the length along with the text.
            c = static_cast<char>(random() % 0x20);
            break;
        case 1:
            // The quote and the backslash have to be escaped; the slash and 0x7f are near misses
            // that rapidjson writes as they are.
            c = "\"\\/\x7f"[random() % 4];
            break;
        case 2:
        case 3:
            // 0x80 to 0xff in random order is rarely valid UTF-8. The reference does not validate
            // its input by default, so the writer has to pass such bytes through alike.
            c = static_cast<char>(0x80 + random() % 0x80);
            break;
        default:
            // The 95 printable ASCII characters, from the space (32) to the tilde (32 + 94 = 126).
            c = static_cast<char>(' ' + random() % 95);
            break;
        }
    }
    return text;
}

double RandomDouble(std::mt19937_64& random)
{
    switch (random() % 4)
    {
    case 0:
        // Any 64-bit pattern, which covers extreme exponents, subnormals and NaN.
        return std::bit_cast<double>(random());
    case 1:
        // A float widened to double tends to need many digits, as 0.1f does: 0.10000000149011612.
        return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
    case 2:
        // Whole numbers from -1000000 to 1000000. The cast comes before the subtraction because
        // the unsigned remainder would wrap around below zero.
        return static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
    default:
    {
        constexpr double kEdges[] = {0.0,
                                     -0.0,
                                     1e21,
                                     1e-7,
                                     std::numeric_limits<double>::max(),
                                     std::numeric_limits<double>::denorm_min(),
                                     std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
        return kEdges[random() % std::size(kEdges)];
    }
    }
}

// Drives one writer through a random document; the same seed gives the same calls, and the
// results of the calls are recorded so that a refusal has to match too.
template <typename Writer>
std::string Drive(unsigned seed, char indentChar, unsigned indentCount, int depthLimit)
{
    // Two generators, since doubles and 64-bit integers need wider draws than the first one gives.
    // Both start from the seed, so a run can be repeated exactly.
    std::mt19937 random(seed);
    std::mt19937_64 wide(seed);
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(indentChar, indentCount);
    std::string results;

    // One value: a scalar, or a container of up to a few values (sometimes none).
    auto value = [&](auto& self, int depth) -> void
    {
        const unsigned pick = random() % 11;
        // Depths 0 to 2 open a container whatever was picked, so a document is never a lone
        // scalar. Deeper down only 9 (an object) and 10 (an array) do, and at depthLimit none,
        // which ends the recursion.
        const bool open = depth < depthLimit && (pick >= 9 || depth < 3);
        if (open && pick % 2 == 0)
        {
            writer.StartArray();
            // 0 to 3 elements. Zero matters because an empty container is laid out without a line
            // break.
            const unsigned count = random() % 4;
            for (unsigned i = 0; i < count; ++i)
                self(self, depth + 1);
            writer.EndArray(count);
            return;
        }
        if (open)
        {
            writer.StartObject();
            const unsigned count = random() % 4;
            for (unsigned i = 0; i < count; ++i)
            {
                const std::string key = RandomText(random);
                writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
                self(self, depth + 1);
            }
            writer.EndObject(count);
            return;
        }
        // Collects what the writer answers. The reference refuses NaN and infinity with false, and
        // whatever was written before the refusal is compared too.
        bool ok = true;
        switch (pick)
        {
        case 0:
            ok = writer.Null();
            break;
        case 1:
            ok = writer.Bool(random() % 2 == 0);
            break;
        case 2:
            ok = writer.Int(static_cast<int>(random()));
            break;
        case 3:
            ok = writer.Uint(static_cast<unsigned>(random()));
            break;
        case 4:
            ok = writer.Int64(static_cast<std::int64_t>(wide()));
            break;
        case 5:
            ok = writer.Uint64(wide());
            break;
        case 6:
            ok = writer.Double(RandomDouble(wide));
            break;
        case 7:
            // Raw text is copied as it stands, so the array inside it gets no indentation of its
            // own.
            ok = writer.RawValue("[1, 2]", 6, rapidjson::kArrayType);
            break;
        default:
        {
            const std::string text = RandomText(random);
            ok = writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
            break;
        }
        }
        results += ok ? '1' : '0';
    };
    // A lambda cannot refer to itself by name, so it is handed to itself as the first argument.
    value(value, 0);
    return std::string(buffer.GetString(), buffer.GetSize()) + "\nresults " + results;
}

TEST(JsonWriter, LaysOutRandomDocumentsExactlyAsThePrettyWriter)
{
    const struct
    {
        char mIndentChar;
        unsigned mIndentCount;
        int mDepthLimit;
    } layouts[] = {
        {' ', 4, 6},
        // Deeper than one ready run of blanks reaches.
        {' ', 4, 90},
        {'\t', 1, 6},
        {' ', 0, 6},
    };
    for (const auto& layout : layouts)
    {
        // The first difference ends the test, and its message names the seed and layout needed to
        // repeat that one document.
        for (unsigned seed = 1; seed <= 400; ++seed)
        {
            const std::string ours = Drive<JsonWriter>(seed, layout.mIndentChar,
                                                       layout.mIndentCount, layout.mDepthLimit);
            const std::string theirs =
                Drive<Reference>(seed, layout.mIndentChar, layout.mIndentCount, layout.mDepthLimit);
            ASSERT_EQ(ours, theirs) << "seed " << seed << ", indent " << layout.mIndentCount
                                    << ", depth " << layout.mDepthLimit;
        }
    }
}

TEST(JsonWriter, WritesAParsedDocumentAsThePrettyWriter)
{
    // Empty containers at several depths, an escaped control character, and a key that holds a
    // non-ASCII letter, a quote and a backslash.
    const char* const text = R"({"a": [], "b": {}, "c": [1, -2, 3.25, true, null, "x\u0001y"],)"
                             R"( "d": {"e": {"f": [[], [{}]]}}, "\u00e9\"\\": 1e300})";
    rapidjson::Document document;
    document.Parse(text);
    ASSERT_FALSE(document.HasParseError());

    rapidjson::StringBuffer ours;
    JsonWriter writer(ours);
    // Here rapidjson itself makes the calls while walking the document, so the writer also has to
    // fit the handler interface that Accept expects.
    ASSERT_TRUE(document.Accept(writer));
    rapidjson::StringBuffer theirs;
    Reference reference(theirs);
    ASSERT_TRUE(document.Accept(reference));
    EXPECT_STREQ(ours.GetString(), theirs.GetString());
}

} // namespace
