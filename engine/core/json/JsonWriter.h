#pragma once

// The writer behind every JSON file of ours. It lays text out byte for byte as rapidjson's
// PrettyWriter does with its default options (four blanks per level, one element per line,
// "key": value, an empty object or array as {} or []), and escapes strings as rapidjson's
// writer does, so files saved before and after it are the same; it is written here because a
// scene save spends most of its time in the writer, and this one appends indentation from a
// ready run of blanks, copies a string with nothing to escape in one piece and keeps its
// nesting in a plain array.
//
// It meets rapidjson's Handler interface, so a document can also be written with
// document.Accept(writer). Like rapidjson's writer it refuses (returns false) a NaN or an
// infinity given to Double.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TolvekEngine
{

class JsonWriter
{
public:
    using Ch = char;

    // Appends to out, which must outlive the writer.
    explicit JsonWriter(rapidjson::StringBuffer& out);

    // The blank repeated per level of nesting and how many of it; four blanks unless set.
    void SetIndent(char indentChar, unsigned count);

    // Scalars: each writes one value in the place the nesting calls for.
    bool Null();
    bool Bool(bool value);
    bool Int(int value);
    bool Uint(unsigned value);
    bool Int64(std::int64_t value);
    bool Uint64(std::uint64_t value);
    // rapidjson's shortest form of the double; false for a NaN or an infinity, after the
    // separator.
    bool Double(double value);
    // A number kept as text by the parse, written back as a string, as rapidjson's writer does.
    bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy = false);
    // Text that is already JSON, written unchanged as one value.
    bool RawValue(const Ch* json, std::size_t length, rapidjson::Type type);

    // A string value, escaped.
    bool String(const Ch* text, rapidjson::SizeType length, bool copy = false)
    {
        (void)copy;
        Prefix();
        WriteQuoted(text, length);
        return true;
    }
    bool String(const Ch* text) { return String(text, Length(text)); }
    bool String(const std::string& text) { return String(text.data(), Length(text)); }

    // A member name inside an object, escaped; the next call writes its value.
    bool Key(const Ch* text, rapidjson::SizeType length, bool copy = false)
    {
        return String(text, length, copy);
    }
    bool Key(const Ch* text) { return String(text, Length(text)); }
    bool Key(const std::string& text) { return String(text.data(), Length(text)); }

    // Containers: each Start opens one, the matching End closes it.
    bool StartObject() { return Open('{', false); }
    bool EndObject(rapidjson::SizeType memberCount = 0)
    {
        (void)memberCount;
        return Close('}');
    }
    bool StartArray() { return Open('[', true); }
    bool EndArray(rapidjson::SizeType elementCount = 0)
    {
        (void)elementCount;
        return Close(']');
    }

private:
    struct Level
    {
        std::uint32_t mValueCount;
        bool mInArray;
    };

    static rapidjson::SizeType Length(const Ch* text)
    {
        return static_cast<rapidjson::SizeType>(std::strlen(text));
    }
    static rapidjson::SizeType Length(const std::string& text)
    {
        return static_cast<rapidjson::SizeType>(text.size());
    }

    // The separator, line break and indentation that go before a value at the current place,
    // put out with one reservation.
    void Prefix()
    {
        if (mLevels.empty())
            return;
        Level& level = mLevels.back();
        const std::uint32_t count = level.mValueCount++;
        if (!level.mInArray && count % 2 == 1)
        {
            char* p = mOut.Push(2);
            p[0] = ':';
            p[1] = ' ';
            return;
        }
        BreakLine(count > 0 ? ',' : '\0', mLevels.size());
    }

    bool Open(char bracket, bool inArray)
    {
        Prefix();
        *mOut.Push(1) = bracket;
        mLevels.push_back(Level{0, inArray});
        return true;
    }

    bool Close(char bracket)
    {
        const bool empty = mLevels.back().mValueCount == 0;
        mLevels.pop_back();
        if (!empty)
            BreakLine('\0', mLevels.size());
        *mOut.Push(1) = bracket;
        return true;
    }

    // An optional separator, a line break and the indentation of depth levels.
    void BreakLine(char separator, std::size_t depth);
    void WriteQuoted(const Ch* text, rapidjson::SizeType length);

    rapidjson::StringBuffer& mOut;
    std::vector<Level> mLevels;
    char mIndentChar = ' ';
    unsigned mIndentCount = 4;
};

} // namespace TolvekEngine
