#include "engine/core/json/Json.h"

#include "engine/core/Logger.h"

#include <rapidjson/error/en.h>

#include <charconv>
#include <cmath>
#include <cstdint>

namespace TolvekEngine
{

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
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    return !document.HasParseError();
}

bool ParseJsonDocumentInPlace(rapidjson::Document& document, std::string& text)
{
    return ParseJsonDocumentInPlace(document, text.data());
}

bool ParseJsonDocumentInPlace(rapidjson::Document& document, char* text)
{
    document.ParseInsitu<rapidjson::kParseIterativeFlag>(text);
    return !document.HasParseError();
}

std::string DescribeJsonParseError(const rapidjson::Document& document)
{
    return std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at offset " +
           std::to_string(document.GetErrorOffset());
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace TolvekEngine
