/*
 * Checks what the logging layer prints, by running spdlog loggers into string streams and
 * comparing the text. One helper builds a logger with the console formatter and returns the line
 * it wrote. The tests then pin the line layout, the two shared loggers' names and level, and the
 * text form of a float3.
 */
#include "engine/core/Logger.h"

#include <gtest/gtest.h>
#include <regex>
#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

using TolvekEngine::Logger;

namespace
{

// Captures what a logger of the given name prints with the console formatter.
std::string LogOnce(const char* name, spdlog::level::level_enum level, const std::string& text)
{
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    // The logger is local, with the string stream as its one sink, so the result holds this call's
    // line and nothing from the shared loggers.
    spdlog::logger logger(name, sink);
    logger.set_formatter(TolvekEngine::MakeConsoleFormatter());
    // A new spdlog logger starts at info; without this the trace and debug cases would return an
    // empty string.
    logger.set_level(spdlog::level::trace);
    logger.log(level, text);
    return out.str();
}

} // namespace

TEST(Logger, LineFormatAndPaddedLevelNames)
{
    const struct
    {
        spdlog::level::level_enum level;
        const char* name;
    } cases[] = {{spdlog::level::trace, "TRACE"}, {spdlog::level::debug, "DEBUG"},
                 {spdlog::level::info, "INFO "},  {spdlog::level::warn, "WARN "},
                 {spdlog::level::err, "ERROR"},   {spdlog::level::critical, "CRITICAL"}};
    for (const auto& c : cases)
    {
        const std::string line = LogOnce("ENGINE", c.level, "100% done");
        // The level name goes into the pattern unescaped, which works because the names hold only
        // letters and spaces. INFO and WARN carry a space up to five characters, while CRITICAL
        // keeps its eight.
        const std::regex format(R"(^\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[ENGINE\] \[)" +
                                std::string(c.name) + R"(\] 100% done\r\n$)");
        EXPECT_TRUE(std::regex_match(line, format)) << line;
    }
}

TEST(Logger, BothLoggersExistAtTraceLevel)
{
    Logger::GetInstance().Init();
    ASSERT_TRUE(Logger::GetInstance().GetEngineLogger());
    ASSERT_TRUE(Logger::GetInstance().GetClientLogger());
    EXPECT_EQ(Logger::GetInstance().GetEngineLogger()->name(), "ENGINE");
    EXPECT_EQ(Logger::GetInstance().GetClientLogger()->name(), "CLIENT");
    EXPECT_EQ(Logger::GetInstance().GetEngineLogger()->level(), spdlog::level::trace);
}

TEST(Logger, AFloat3IsLoggedInTheStreamFormOfEachNumber)
{
    const struct
    {
        float3 value;
        const char* text;
    } cases[] = {
        {{1.5f, 0.0f, -2.0f}, "X: 1.5\t Y: 0\t Z: -2"},
        {{0.1f, 1234567.0f, 1e-7f}, "X: 0.1\t Y: 1.23457e+06\t Z: 1e-07"},
        {{100.0f, -0.0f, 3.14159274f}, "X: 100\t Y: -0\t Z: 3.14159"},
    };
    // Default stream output keeps six significant digits, so 1234567 becomes 1.23457e+06, and
    // negative zero keeps its sign.
    for (const auto& c : cases)
    {
        EXPECT_EQ(fmt::format("{}", c.value), c.text);
        EXPECT_EQ(fmt::format("{:s}", c.value), c.text);
        std::ostringstream stream;
        stream << "X: " << c.value.x << "\t Y: " << c.value.y << "\t Z: " << c.value.z;
        EXPECT_EQ(stream.str(), c.text) << "the stream's own default form";
    }
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    spdlog::logger logger("ENGINE", sink);
    logger.set_pattern("%v");
    logger.info("at {}", float3{1.0f, 2.0f, 3.0f});
    EXPECT_EQ(out.str(), "at X: 1\t Y: 2\t Z: 3\n");
    // The runtime wrapper moves the format check from compile time to the call, where a precision
    // on a float3 throws.
    EXPECT_THROW((void)fmt::format(fmt::runtime("{:.2f}"), float3{}), fmt::format_error);
}
