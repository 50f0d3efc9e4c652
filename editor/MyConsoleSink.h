/*
 * Carries spdlog messages into the editor's console. base_sink locks the Mutex it was given and
 * then calls sink_it_, which builds the text with FormatLine and adds it to the console.
 */
#pragma once

#include "editor/Console.h"
#include "engine/core/Logger.h"
#include "engine/core/strings/TextUtilities.h"

#include <cstdio>
#include <mutex>
#include <spdlog/sinks/base_sink.h>

namespace TolvekEditor
{

// Turns log messages into lines of the editor's console:
// "[" time "]" "(" logger ")" "[" level "]" " " text "\n".
template <typename Mutex> class MyConsoleSink : public spdlog::sinks::base_sink<Mutex>
{
public:
    explicit MyConsoleSink(Console* console) : mConsole(console)
    {
        this->set_formatter(TolvekEngine::MakeConsoleFormatter());
    }

    // The line a message becomes.
    static std::string FormatLine(const spdlog::details::log_msg& message)
    {
        std::string line = "[";
        line += TolvekEngine::FormatTimeOfDay(message.time);
        line += "](";
        // The name and the payload are string views that need not end in a zero, so their sizes
        // are passed along.
        line.append(message.logger_name.data(), message.logger_name.size());
        line += ")[";
        line += TolvekEngine::Logger::LevelName(message.level);
        line += "] ";
        line.append(message.payload.data(), message.payload.size());
        line += '\n';
        return line;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override
    {
        if (mConsole)
            mConsole->AddLog(FormatLine(message));
    }

    void flush_() override { std::fflush(stdout); }

private:
    // Not deleted here, so the console must outlive the sink; with a null pointer messages are
    // dropped.
    Console* mConsole;
};

} // namespace TolvekEditor
