/*
 * Stores log text in three growing buffers and draws the selected one. Each buffer has a parallel
 * list of line start offsets, which lets drawing cut out single lines without searching the text
 * again. AddLog sorts incoming text into the buffers, and Update filters, colours and optionally
 * copies it. Buffers and offsets must change together, so text goes in through Append and out
 * through Clear.
 */
#include "editor/Console.h"

#include <string>

namespace TolvekEditor
{

Console::Console(std::string title, int flags, bool open)
    : BaseWindow(std::move(title), flags, open)
{
    Clear();
}

void Console::Clear()
{
    for (int i = 0; i < 3; ++i)
    {
        mBuffers[i].clear();
        mLineOffsets[i].clear();
        // The first line starts at 0 even in an empty buffer, so a list holds one entry more than
        // its buffer has complete lines.
        mLineOffsets[i].push_back(0);
    }
}

void Console::Append(int buffer, std::string_view line)
{
    // Taken before the append, because offsets count from the start of the whole buffer. Adding
    // "ab\n" to 10 characters records 10 + 2 + 1 = 13 as the next line's start.
    const int start = mBuffers[buffer].size();
    mBuffers[buffer].append(line.data(), line.data() + line.size());
    for (int i = 0; i < static_cast<int>(line.size()); ++i)
    {
        if (line[i] == '\n')
            mLineOffsets[buffer].push_back(start + i + 1);
    }
}

void Console::AddLog(std::string_view line)
{
    // 500 complete lines make 501 offsets, so the clear happens just before the next line goes in.
    if (mLineOffsets[kAll].Size > kMaxLines)
        Clear();
    Append(kAll, line);
    if (line.find("CLIENT") != std::string_view::npos)
        Append(kClient, line);
    else if (line.find("ENGINE") != std::string_view::npos)
        Append(kEngine, line);
}

std::optional<ImVec4> Console::LevelColour(std::string_view line)
{
    const auto first = line.find('[');
    if (first == std::string_view::npos)
        return std::nullopt;
    // The level sits in the second pair of square brackets: in "[12:00](X)[ERROR] text" the first
    // '[' opens the time and the second opens "ERROR".
    const auto second = line.find('[', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto close = line.find(']', second + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view level = line.substr(second + 1, close - second - 1);
    struct Row
    {
        std::string_view mName;
        ImVec4 mColour;
    };
    // Names are compared exactly, so "INFO " and "WARN " need their trailing space.
    static const Row kRows[] = {
        {"TRACE", {1.0f, 1.0f, 1.0f, 1.0f}}, {"DEBUG", {0.0f, 0.65f, 1.0f, 1.0f}},
        {"INFO ", {0.0f, 0.8f, 0.0f, 1.0f}}, {"WARN ", {0.8f, 0.8f, 0.0f, 1.0f}},
        {"ERROR", {1.0f, 0.2f, 0.3f, 1.0f}},
    };
    for (const Row& row : kRows)
    {
        if (level == row.mName)
            return row.mColour;
    }
    return std::nullopt;
}

void Console::Update()
{
    if (ImGui::Button("Clear##ConsoleButton"))
        Clear();
    ImGui::SameLine();
    const bool copy = ImGui::Button("Copy##ConsoleButton");
    ImGui::SameLine();
    mFilter.Draw("Filter", ImGui::GetContentRegionAvail().x - 250.0f);
    ImGui::SameLine();
    const char* names[] = {"All", "Client", "Engine"};
    // The selector takes what the filter leaves of the line, so that all of it can be clicked.
    ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x);
    ImGui::Combo("##LogViewer", &mLogSelector, names, 3);
    // The selector indexes the arrays below and must stay within 0 to 2.
    if (mLogSelector < kAll || mLogSelector > kEngine)
        mLogSelector = kAll;
    ImGui::Separator();

    ImGui::BeginChild("TextArea##ScrollingConsole", ImVec2(0.0f, 0.0f), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    // ImGui captures the text drawn from here to LogFinish, so only lines that pass the filter are
    // copied.
    if (copy)
        ImGui::LogToClipboard();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0.0f, 0.0f));
    const ImGuiTextBuffer& buffer = mBuffers[mLogSelector];
    const ImVector<int>& offsets = mLineOffsets[mLogSelector];
    const char* text = buffer.begin();
    const char* textEnd = buffer.end();
    for (int line = 0; line < offsets.Size; ++line)
    {
        const char* lineStart = text + offsets[line];
        // The -1 leaves out the newline. The last entry runs to the end of the buffer and is empty
        // when the text ends in a newline, so it is skipped below.
        const char* lineEnd = line + 1 < offsets.Size ? text + offsets[line + 1] - 1 : textEnd;
        if (lineStart >= lineEnd)
            continue;
        const std::optional<ImVec4> colour =
            LevelColour(std::string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart)));
        mColourPushed = colour.has_value();
        if (mColourPushed)
            ImGui::PushStyleColor(ImGuiCol_Text, *colour);
        if (mFilter.PassFilter(lineStart, lineEnd))
            ImGui::TextUnformatted(lineStart, lineEnd);
        if (mColourPushed)
            ImGui::PopStyleColor();
    }
    mColourPushed = false;
    ImGui::PopStyleVar();
    if (copy)
        ImGui::LogFinish();
    // Follows new lines only while the view is already at the bottom, so a reader who has scrolled
    // up stays put.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY())
        ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

} // namespace TolvekEditor
