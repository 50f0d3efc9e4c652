#pragma once

// The log argument form of a float3: "X: 1.5\t Y: 0\t Z: -2", each number as a standard
// stream writes a float by default (six significant digits, "%g"). Only "{}" and "{:s}" are
// accepted. The logger includes this, so every log line can take a float3.

#include "engine/core/math/MathTypes.h"

#include <fmt/format.h>

#include <cstdio>

template <> struct fmt::formatter<float3>
{
    constexpr auto parse(fmt::format_parse_context& context) -> decltype(context.begin())
    {
        auto it = context.begin();
        if (it != context.end() && *it == 's')
            ++it;
        if (it != context.end() && *it != '}')
            throw fmt::format_error("a float3 takes no format options but \"s\"");
        return it;
    }

    template <typename FormatContext>
    auto format(const float3& v, FormatContext& context) const -> decltype(context.out())
    {
        char text[96];
        const int length =
            std::snprintf(text, sizeof(text), "X: %g\t Y: %g\t Z: %g", static_cast<double>(v.x),
                          static_cast<double>(v.y), static_cast<double>(v.z));
        return fmt::format_to(context.out(), "{}",
                              fmt::string_view(text, static_cast<std::size_t>(length)));
    }
};
