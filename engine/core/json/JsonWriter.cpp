/*
 * Appends JSON text straight to a rapidjson StringBuffer. The value methods here call Prefix
 * before they write, so that whatever must precede a value is already in the buffer; BreakLine
 * writes line ends with their indentation, and WriteQuoted the quoted, escaped text. Space is
 * taken with Push and filled through the returned pointer, so each method must write as many bytes
 * as it pushed or give the rest back.
 */
#include "engine/core/json/JsonWriter.h"

#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>

#include <array>
#include <cmath>

namespace TolvekEngine
{

namespace
{

// What follows the backslash for each byte that must be escaped; 0 for a byte written as is.
// Control characters without a short form become \u00XX.
constexpr auto kEscape = []
{
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = 'u';
    table['\b'] = 'b';
    table['\t'] = 't';
    table['\n'] = 'n';
    table['\f'] = 'f';
    table['\r'] = 'r';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

constexpr char kHexDigits[] = "0123456789ABCDEF";

constexpr std::size_t kIndentRun = 256;
constexpr auto kBlanks = []
{
    std::array<char, kIndentRun> run{};
    run.fill(' ');
    return run;
}();

// True when one of the eight bytes in word needs escaping: below 0x20, a quote or a backslash.
bool NeedsEscape(std::uint64_t word)
{
    // Subtracting sets a byte's top bit when the byte was below the bound, and the inverted word
    // masks out bytes that had that bit before. So 0x0A gives 0xEA and is caught, while 0xC3 of a
    // UTF-8 sequence is not. The XOR turns a quote or backslash into zero, the one value below 1.
    // A borrow can mark the byte above a real match, so the result tells whether there is a match,
    // not where.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t quote = word ^ (kOnes * '"');
    const std::uint64_t backslash = word ^ (kOnes * '\\');
    return (((word - kOnes * 0x20) & ~word) | ((quote - kOnes) & ~quote) |
            ((backslash - kOnes) & ~backslash)) &
           kHigh;
}

} // namespace

JsonWriter::JsonWriter(rapidjson::StringBuffer& out) : mOut(out)
{
    // Avoids regrowth for the first 32 entries; it sets no limit.
    mLevels.reserve(32);
}

void JsonWriter::SetIndent(char indentChar, unsigned count)
{
    mIndentChar = indentChar;
    mIndentCount = count;
}

void JsonWriter::BreakLine(char separator, std::size_t depth)
{
    std::size_t blanks = depth * mIndentCount;
    // One byte for the newline and one for a separator: a comma at depth 3 with four blanks per
    // level pushes 2 + 12 = 14 bytes.
    const std::size_t head = separator != '\0' ? 2 : 1;
    char* p = mOut.Push(head + blanks);
    if (separator != '\0')
        *p++ = separator;
    *p++ = '\n';
    if (mIndentChar != ' ')
    {
        std::memset(p, mIndentChar, blanks);
        return;
    }
    // An indentation of 600 blanks is copied as 256, 256 and a last 88; the copy after the loop
    // takes up to a full run.
    while (blanks > kIndentRun)
    {
        std::memcpy(p, kBlanks.data(), kIndentRun);
        p += kIndentRun;
        blanks -= kIndentRun;
    }
    std::memcpy(p, kBlanks.data(), blanks);
}

void JsonWriter::WriteQuoted(const Ch* text, rapidjson::SizeType length)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    rapidjson::SizeType plain = 0;
    while (length - plain >= 8)
    {
        std::uint64_t word;
        std::memcpy(&word, text + plain, sizeof(word));
        // The word only shows that one of its bytes needs escaping; the loop below finds which,
        // and also handles a tail shorter than eight bytes.
        if (NeedsEscape(word))
            break;
        plain += 8;
    }
    while (plain < length && kEscape[bytes[plain]] == 0)
        ++plain;
    if (plain == length)
    {
        char* p = mOut.Push(length + 2);
        p[0] = '"';
        std::memcpy(p + 1, text, length);
        p[length + 1] = '"';
        return;
    }
    // The worst case, every byte as \u00XX, is reserved once and the rest given back.
    const std::size_t room = 2 + static_cast<std::size_t>(length) * 6;
    // No other Push may happen until the Pop below, since growing the buffer could move it and
    // leave start and p dangling. For a, newline, b the room is 20 bytes, 6 are written and 14 go
    // back.
    char* const start = mOut.Push(room);
    char* p = start;
    *p++ = '"';
    std::memcpy(p, text, plain);
    p += plain;
    for (rapidjson::SizeType i = plain; i < length; ++i)
    {
        const unsigned char c = bytes[i];
        const char escape = kEscape[c];
        if (escape == 0)
        {
            *p++ = static_cast<char>(c);
            continue;
        }
        *p++ = '\\';
        *p++ = escape;
        if (escape == 'u')
        {
            *p++ = '0';
            *p++ = '0';
            *p++ = kHexDigits[c >> 4];
            *p++ = kHexDigits[c & 0xF];
        }
    }
    *p++ = '"';
    mOut.Pop(room - static_cast<std::size_t>(p - start));
}

bool JsonWriter::Null()
{
    Prefix();
    std::memcpy(mOut.Push(4), "null", 4);
    return true;
}

bool JsonWriter::Bool(bool value)
{
    Prefix();
    if (value)
        std::memcpy(mOut.Push(4), "true", 4);
    else
        std::memcpy(mOut.Push(5), "false", 5);
    return true;
}

bool JsonWriter::Int(int value)
{
    Prefix();
    char text[16];
    // The conversion returns the end of the digits and adds no terminator, so the length comes
    // from the pointers.
    const char* end = rapidjson::internal::i32toa(value, text);
    const auto length = static_cast<std::size_t>(end - text);
    std::memcpy(mOut.Push(length), text, length);
    return true;
}

bool JsonWriter::Uint(unsigned value)
{
    Prefix();
    char text[16];
    const char* end = rapidjson::internal::u32toa(value, text);
    const auto length = static_cast<std::size_t>(end - text);
    std::memcpy(mOut.Push(length), text, length);
    return true;
}

bool JsonWriter::Int64(std::int64_t value)
{
    Prefix();
    char text[32];
    const char* end = rapidjson::internal::i64toa(value, text);
    const auto length = static_cast<std::size_t>(end - text);
    std::memcpy(mOut.Push(length), text, length);
    return true;
}

bool JsonWriter::Uint64(std::uint64_t value)
{
    Prefix();
    char text[32];
    const char* end = rapidjson::internal::u64toa(value, text);
    const auto length = static_cast<std::size_t>(end - text);
    std::memcpy(mOut.Push(length), text, length);
    return true;
}

bool JsonWriter::Double(double value)
{
    // The separator goes out before the refusal, as rapidjson's writer does.
    Prefix();
    // On false the buffer holds the prefix but no value; WriteFloat avoids this by replacing such
    // numbers with 0.0 beforehand.
    if (!std::isfinite(value))
        return false;
    char text[32];
    const char* end = rapidjson::internal::dtoa(value, text);
    const auto length = static_cast<std::size_t>(end - text);
    std::memcpy(mOut.Push(length), text, length);
    return true;
}

bool JsonWriter::RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
{
    // The digits take the path of a string; text that must appear unchanged goes through RawValue,
    // as WriteFloat does.
    return String(text, length, copy);
}

bool JsonWriter::RawValue(const Ch* json, std::size_t length, rapidjson::Type type)
{
    (void)type;
    Prefix();
    // The bytes are copied without escaping or checking, so the caller must pass one complete JSON
    // value; an empty one would leave only the prefix.
    if (length > 0)
        std::memcpy(mOut.Push(length), json, length);
    return true;
}

} // namespace TolvekEngine
