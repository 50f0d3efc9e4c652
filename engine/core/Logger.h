#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/math/MathFormat.h"

#include <memory>
#include <spdlog/spdlog.h>

namespace TolvekEngine
{

// Holds the two named loggers of the program: "ENGINE" for engine and game messages and
// "CLIENT" for messages about the user's content and actions. Both write coloured lines to
// standard output at every level from trace up.
class Logger : public Singleton<Logger>
{
public:
    // Creates both loggers; a second call changes nothing.
    void Init();

    // The loggers are created on first access too, so a message logged before Init (a test,
    // a tool) is printed rather than dereferencing an empty pointer.
    std::shared_ptr<spdlog::logger>& GetEngineLogger();
    std::shared_ptr<spdlog::logger>& GetClientLogger();

    // The padded level name of a level: "TRACE", "DEBUG", "INFO ", "WARN ", "ERROR",
    // "CRITICAL", "OFF".
    static const char* LevelName(spdlog::level::level_enum level);

    // The console pattern both loggers print with; %* is the padded level name.
    static constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%n] [%^%*%$] %v";

private:
    friend class Singleton<Logger>;
    Logger() = default;
    ~Logger() override;

    std::shared_ptr<spdlog::logger> mEngineLogger;
    std::shared_ptr<spdlog::logger> mClientLogger;
};

// Builds the formatter of a console line: the pattern above with CR LF line ends.
std::unique_ptr<spdlog::formatter> MakeConsoleFormatter();

} // namespace TolvekEngine

// Short forms used across the code base.
#define TV_ENGINE_LOG() (::TolvekEngine::Logger::GetInstance().GetEngineLogger())
#define TV_CLIENT_LOG() (::TolvekEngine::Logger::GetInstance().GetClientLogger())
