#include "engine/core/json/Json.h"

#include "engine/core/Logger.h"

#include <rapidjson/error/en.h>

#include <charconv>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h> // 16-byte compares for the blanks between tokens; every x86-64 CPU has SSE2
#endif

namespace TolvekEngine
{

namespace
{

// The nesting depth at the token the parse is about to read. rapidjson skips the blanks before
// every token (and once after the last one) through SkipWhitespace, so the character a skip
// stops at is always the first of a token; the text of a string or a number is read past
// without a skip, so a bracket inside a string is never counted.
class NestingCount
{
public:
    // False when the token starting with c would open one level more than kMaxJsonNesting.
    bool Admit(char c)
    {
        // '[' and '{', and ']' and '}', differ only in the bit 0x20.
        const char folded = static_cast<char>(c | 0x20);
        if (folded == '{')
        {
            if (mDepth == kMaxJsonNesting)
            {
                mTooDeep = true;
                return false;
            }
            ++mDepth;
        }
        else if (folded == '}' && mDepth > 0)
        {
            --mDepth;
        }
        return true;
    }
    bool TooDeep() const { return mTooDeep; }

private:
    std::size_t mDepth = 0;
    bool mTooDeep = false;
};

bool IsJsonBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The first character at or after p, up to end, that is no JSON blank.
const char* SkipBlanks(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' ');
    const __m128i newline = _mm_set1_epi8('\n');
    const __m128i carriage = _mm_set1_epi8('\r');
    const __m128i tab = _mm_set1_epi8('\t');
    while (end - p >= 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, newline)),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, carriage), _mm_cmpeq_epi8(bytes, tab)));
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu;
        if (other != 0)
            return p + __builtin_ctz(other);
        p += 16;
    }
#endif
    while (p < end && IsJsonBlank(*p))
        ++p;
    return p;
}

// rapidjson's in-place stream with the end of the text known. Most of a pretty-printed file is
// the indentation between its tokens; knowing where the text ends lets the parse skip those
// blanks 16 bytes at a time without reading past the buffer. rapidjson finds SkipWhitespace
// for this stream by argument-dependent look-up.
class InsituTextStream : public rapidjson::InsituStringStream
{
public:
    InsituTextStream(char* text, const char* end) : rapidjson::InsituStringStream(text), mEnd(end)
    {
    }

    const char* mEnd;
    NestingCount mNesting;
};

void SkipWhitespace(InsituTextStream& stream)
{
    char* p = const_cast<char*>(SkipBlanks(stream.src_, stream.mEnd));
    stream.src_ = p;
    // The text is the parse's own to change: a NUL here ends it, which rapidjson reports as an
    // invalid value at this offset.
    if (p < stream.mEnd && !stream.mNesting.Admit(*p))
        *p = '\0';
}

// A read-only stream over a text of known length, which ends at its first NUL as rapidjson's
// own memory stream does.
class TextStream
{
public:
    using Ch = char;

    TextStream(const char* text, std::size_t size) : mBegin(text), mSrc(text), mEnd(text + size) {}

    Ch Peek() const { return mSrc == mEnd ? '\0' : *mSrc; }
    Ch Take() { return mSrc == mEnd ? '\0' : *mSrc++; }
    std::size_t Tell() const { return static_cast<std::size_t>(mSrc - mBegin); }
    // A reading stream only: the parse never writes through it.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    const char* mBegin;
    const char* mSrc;
    // Moved back to the current character once the nesting is too deep, so the text ends there.
    const char* mEnd;
    NestingCount mNesting;
};

void SkipWhitespace(TextStream& stream)
{
    stream.mSrc = SkipBlanks(stream.mSrc, stream.mEnd);
    if (stream.mSrc < stream.mEnd && !stream.mNesting.Admit(*stream.mSrc))
        stream.mEnd = stream.mSrc;
}

// rapidjson has no error of its own for nesting past the limit; it reports the cut as an
// invalid value. The last document so cut on this thread, and where, let
// DescribeJsonParseError name the real cause.
thread_local const rapidjson::Document* tCutDocument = nullptr;
thread_local std::size_t tCutOffset = 0;

// Records how the parse of the document ended; true when it succeeded.
bool Finish(const rapidjson::Document& document, const NestingCount& nesting)
{
    if (nesting.TooDeep() && document.HasParseError())
    {
        tCutDocument = &document;
        tCutOffset = document.GetErrorOffset();
    }
    else if (tCutDocument == &document)
    {
        tCutDocument = nullptr;
    }
    return !document.HasParseError();
}

} // namespace

std::size_t FormatDouble(double value, char* out)
{
    if (!std::isfinite(value))
    {
        value = 0.0;
    }
    // Whole numbers below 2^53 (most of a scene: 0, 1, sizes, indices) are exact, so their
    // shortest digits are their own and they take the form "123.0" without a search.
    if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value))
    {
        std::size_t n = 0;
        if (std::signbit(value))
        {
            out[n++] = '-';
        }
        auto whole = static_cast<std::uint64_t>(std::fabs(value));
        char reversed[20];
        int count = 0;
        do
        {
            reversed[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole > 0);
        while (count > 0)
        {
            out[n++] = reversed[--count];
        }
        out[n++] = '.';
        out[n++] = '0';
        out[n] = '\0';
        return n;
    }
    // The shortest digits that read back as the same double...
    char scientific[kMaxDoubleText];
    const auto result = std::to_chars(scientific, scientific + sizeof(scientific), value,
                                      std::chars_format::scientific);
    const char* p = scientific;
    const char* const end = result.ptr;
    std::size_t n = 0;
    if (*p == '-')
    {
        out[n++] = '-';
        ++p;
    }
    char digits[32];
    int length = 0;
    while (p < end && *p != 'e')
    {
        if (*p != '.')
        {
            digits[length++] = *p;
        }
        ++p;
    }
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);

    // ...laid out the way rapidjson's writer lays out its own: 1.0, 0.001, 1e21, 1.5e-7.
    // kk is the decimal exponent after the last digit: 10^(kk-1) <= |value| < 10^kk.
    const int kk = exponent + 1;
    const int k = kk - length;
    auto put = [&](char c) { out[n++] = c; };
    auto putExponent = [&](int e)
    {
        put('e');
        if (e < 0)
        {
            put('-');
            e = -e;
        }
        char reversed[8];
        int count = 0;
        do
        {
            reversed[count++] = static_cast<char>('0' + e % 10);
            e /= 10;
        } while (e > 0);
        while (count > 0)
        {
            put(reversed[--count]);
        }
    };
    if (k >= 0 && kk <= 21)
    {
        for (int i = 0; i < length; ++i)
            put(digits[i]);
        for (int i = 0; i < k; ++i)
            put('0');
        put('.');
        put('0');
    }
    else if (kk > 0 && kk <= 21)
    {
        for (int i = 0; i < length; ++i)
        {
            if (i == kk)
                put('.');
            put(digits[i]);
        }
    }
    else if (kk > -6 && kk <= 0)
    {
        put('0');
        put('.');
        for (int i = 0; i < -kk; ++i)
            put('0');
        for (int i = 0; i < length; ++i)
            put(digits[i]);
    }
    else
    {
        put(digits[0]);
        if (length > 1)
        {
            put('.');
            for (int i = 1; i < length; ++i)
                put(digits[i]);
        }
        putExponent(kk - 1);
    }
    out[n] = '\0';
    return n;
}

void WriteFloat(JsonWriter& writer, float value)
{
    if (!std::isfinite(value))
    {
        TV_ENGINE_LOG()->warn("[SERIALIZER] Non-finite float {0} written as 0.0", value);
        value = 0.0f;
    }
    char text[kMaxDoubleText];
    const std::size_t length = FormatDouble(static_cast<double>(value), text);
    writer.RawValue(text, length, rapidjson::kNumberType);
}

void WriteString(JsonWriter& writer, std::string_view text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

bool ParseJsonDocument(rapidjson::Document& document, std::string_view text)
{
    TextStream stream(text.data(), text.size());
    document.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    return Finish(document, stream.mNesting);
}

bool ParseJsonDocumentInPlace(rapidjson::Document& document, std::string& text)
{
    return ParseJsonDocumentInPlace(document, text.data(), text.size());
}

bool ParseJsonDocumentInPlace(rapidjson::Document& document, char* text, std::size_t size)
{
    // The parse ends at the first NUL, which no skip of blanks passes either.
    InsituTextStream stream(text, text + size);
    document.ParseStream<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag,
                         rapidjson::UTF8<>>(stream);
    return Finish(document, stream.mNesting);
}

std::string DescribeJsonParseError(const rapidjson::Document& document)
{
    const std::string offset = " at offset " + std::to_string(document.GetErrorOffset());
    if (tCutDocument == &document && document.HasParseError() &&
        document.GetErrorOffset() == tCutOffset)
        return "Nested deeper than " + std::to_string(kMaxJsonNesting) + " levels" + offset;
    return std::string(rapidjson::GetParseError_En(document.GetParseError())) + offset;
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace TolvekEngine
