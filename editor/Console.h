#pragma once

#include "editor/BaseWindow.h"

#include <imgui.h>
#include <optional>
#include <string_view>

namespace TolvekEditor
{

// The log window: every line in the All buffer, lines naming "CLIENT" also in the Client
// buffer, other lines naming "ENGINE" in the Engine buffer; one buffer shown at a time,
// filtered and coloured by level.
class Console : public BaseWindow
{
public:
    enum Buffer
    {
        kAll = 0,
        kClient = 1,
        kEngine = 2
    };
    static constexpr int kMaxLines = 500;

    Console(std::string title, int flags, bool open);

    void Update() override;
    // Appends one sink line; once the All buffer holds kMaxLines complete lines, every buffer
    // is cleared first.
    void AddLog(std::string_view line);
    // Every buffer empty, its line offsets back to the single 0.
    void Clear();

    // The colour of a sink line's level name ("[time](logger)[LEVEL] text"); none for a level
    // that is not one of the five coloured ones, or no level at all.
    static std::optional<ImVec4> LevelColour(std::string_view line);

    ImGuiTextBuffer mBuffers[3];
    ImVector<int> mLineOffsets[3];
    ImGuiTextFilter mFilter;
    int mLogSelector = kAll;
    bool mColourPushed = false;

private:
    void Append(int buffer, std::string_view line);
};

} // namespace TolvekEditor
