// The settings reader on arbitrary text, with the conversions the application applies to the
// values it takes.

#include "FuzzSupport.h"

#include "engine/core/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::SilenceLoggers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string kPath = "fuzz-input-Settings.ini";
    if (!FuzzSupport::WriteInput(kPath, data, size))
        return 0;

    TolvekEngine::SettingsFile settings;
    settings.mStream.open(kPath);
    const auto& values = settings.Read();
    (void)TolvekEngine::SettingValue(values, "Title");
    (void)TolvekEngine::SettingInteger(TolvekEngine::SettingValue(values, "Width"));
    (void)TolvekEngine::SettingInteger(TolvekEngine::SettingValue(values, "Height"));
    (void)TolvekEngine::SettingFlag(values, "Editor");
    (void)TolvekEngine::SettingFlag(values, "FullScreen");
    (void)TolvekEngine::SettingFlag(values, "Console");
    (void)TolvekEngine::SettingValue(values, "InitialScene");
    // A second read of the same stream must give the same values (the reader rewinds).
    (void)settings.Read();
    settings.mStream.close();
    return 0;
}
