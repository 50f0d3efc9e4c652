/*
 * Creates the engine's two console loggers and the line format they share. Either getter calls
 * Init when its logger is still empty, and Init fills both through MakeLogger, which attaches a
 * formatter from MakeConsoleFormatter. That formatter prints the level through LevelNameFlag,
 * which takes its text from Logger::LevelName.
 */
#include "engine/core/Logger.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace TolvekEngine
{
namespace
{

// spdlog's own level names are compiled into Debian's library, so the padded names come
// from a pattern flag of our own.
class LevelNameFlag final : public spdlog::custom_flag_formatter
{
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&,
                spdlog::memory_buf_t& dest) override
    {
        const char* name = Logger::LevelName(msg.level);
        dest.append(name, name + std::char_traits<char>::length(name));
    }

    // spdlog copies a formatter when it hands it to several sinks, and each copy needs its own
    // flag object.
    std::unique_ptr<custom_flag_formatter> clone() const override
    {
        return std::make_unique<LevelNameFlag>();
    }
};

std::shared_ptr<spdlog::logger> MakeLogger(const std::string& name)
{
    // A logger of that name may be registered already (a test that reset the Logger).
    if (auto existing = spdlog::get(name))
        return existing;
    // This call also registers the logger under its name and throws if the name is taken, hence
    // the look-up above.
    auto logger = spdlog::stdout_color_mt(name, spdlog::color_mode::automatic);
    logger->set_formatter(MakeConsoleFormatter());
    // spdlog starts a logger at info, which would drop trace and debug messages.
    logger->set_level(spdlog::level::trace);
    return logger;
}

} // namespace

std::unique_ptr<spdlog::formatter> MakeConsoleFormatter()
{
    auto formatter = std::make_unique<spdlog::pattern_formatter>(spdlog::pattern_time_type::local,
                                                                 std::string("\r\n"));
    // The flag has to be added before set_pattern, which compiles the pattern and looks up custom
    // flags while doing so.
    formatter->add_flag<LevelNameFlag>('*').set_pattern(Logger::kPattern);
    return formatter;
}

const char* Logger::LevelName(spdlog::level::level_enum level)
{
    switch (level)
    {
    case spdlog::level::trace:
        return "TRACE";
    case spdlog::level::debug:
        return "DEBUG";
    case spdlog::level::info:
        // INFO and WARN carry a trailing space to reach the five characters of the other short
        // names, which keeps the message columns aligned.
        return "INFO ";
    case spdlog::level::warn:
        return "WARN ";
    case spdlog::level::err:
        return "ERROR";
    case spdlog::level::critical:
        return "CRITICAL";
    default:
        return "OFF";
    }
}

void Logger::Init()
{
    // Each logger is tested by itself, so one that exists is kept and only an empty one is made.
    if (!mEngineLogger)
        mEngineLogger = MakeLogger("ENGINE");
    if (!mClientLogger)
        mClientLogger = MakeLogger("CLIENT");
}

std::shared_ptr<spdlog::logger>& Logger::GetEngineLogger()
{
    if (!mEngineLogger)
        Init();
    return mEngineLogger;
}

std::shared_ptr<spdlog::logger>& Logger::GetClientLogger()
{
    if (!mClientLogger)
        Init();
    return mClientLogger;
}

Logger::~Logger() = default;

} // namespace TolvekEngine
