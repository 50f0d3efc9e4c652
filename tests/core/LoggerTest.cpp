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
    spdlog::logger logger(name, sink);
    logger.set_formatter(TolvekEngine::MakeConsoleFormatter());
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
