#pragma once

// Shared set-up of the fuzz targets. Each target runs in a scratch working directory of its
// own (scripts/fuzz.sh sees to that), because the readers resolve their paths against it.

#include "engine/core/Logger.h"

#include <spdlog/sinks/null_sink.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace FuzzSupport
{

// Messages are still formatted (their arguments come from the input) but not printed: a
// terminal line per rejected input would slow the run down by orders of magnitude.
inline void SilenceLoggers()
{
    auto& logger = TolvekEngine::Logger::GetInstance();
    logger.Init();
    for (auto* l : {&logger.GetEngineLogger(), &logger.GetClientLogger()})
    {
        (*l)->sinks().clear();
        (*l)->sinks().push_back(std::make_shared<spdlog::sinks::null_sink_mt>());
        (*l)->set_level(spdlog::level::trace);
    }
}

// The readers take a path, so the input goes through a file. Returns false when it cannot be
// written (the run is then pointless, not a finding).
inline bool WriteInput(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

} // namespace FuzzSupport
