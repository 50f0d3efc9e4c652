#pragma once

// The icon font's glyphs the editor's labels start with, as UTF-8.
namespace TolvekEditor::Icon
{
inline constexpr const char* kFile = "\uF15B";
inline constexpr const char* kFolderOpen = "\uF574";
inline constexpr const char* kSave = "\uF0C7";
inline constexpr const char* kFrown = "\uF119";
inline constexpr const char* kSmile = "\uF57A";
inline constexpr const char* kDizzy = "\uF6E2";
inline constexpr const char* kCheckSquare = "\uF14B";
inline constexpr const char* kSquareOff = "\uF5AC";
inline constexpr const char* kArrows = "\uF0B2";
inline constexpr const char* kRotate = "\uF2F1";
inline constexpr const char* kScale = "\uF31E";
inline constexpr const char* kPlay = "\uF04B";
inline constexpr const char* kTimes = "\uF057";
inline constexpr const char* kStop = "\uF04D";
inline constexpr const char* kUnpause = "\uF28B";
inline constexpr const char* kPause = "\uF04C";
inline constexpr const char* kStep = "\uF051";

// Every glyph above, for the check that the font holds them.
inline constexpr unsigned kAll[] = {0xF15B, 0xF574, 0xF0C7, 0xF119, 0xF57A, 0xF6E2,
                                    0xF14B, 0xF5AC, 0xF0B2, 0xF2F1, 0xF31E, 0xF04B,
                                    0xF057, 0xF04D, 0xF28B, 0xF04C, 0xF051};
} // namespace TolvekEditor::Icon
