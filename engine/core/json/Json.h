#pragma once

// The engine's JSON toolkit: every file of ours that is JSON (scenes, prefabs, animators,
// materials, skyboxes, the last-scene record) is written and read through these pieces, so
// that all of them spell numbers the same way and refuse bad input the same way.
//
// Writing a file:
//     rapidjson::StringBuffer buffer;
//     JsonWriter writer(buffer);          // four blanks of indentation, one element per line
//     writer.StartObject();
//     writer.Key("Speed");
//     WriteFloat(writer, speed);      // never writer.Double: see WriteFloat
//     WriteString(writer, name);
//     writer.EndObject();
//     WriteFileWhole(path, std::string(buffer.GetString(), buffer.GetSize()));
// Reading one:
//     rapidjson::Document document;
//     if (!ParseJsonDocument(document, text))
//         log DescribeJsonParseError(document) and give up;
// A name a user typed that becomes part of a path (a scene, prefab or animator to save) is
// checked with IsPlainFileName first.

#include "engine/core/json/JsonWriter.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace TolvekEngine
{

using JsonValue = rapidjson::Value;

// Room for the longest text FormatDouble writes, terminator included.
inline constexpr std::size_t kMaxDoubleText = 32;

// The shortest decimal text that reads back as the same double, laid out as rapidjson's
// writer lays out numbers (1.0, 0.10000000149011612, 1e21, 1.5e-7); a NaN or an infinity,
// which JSON cannot hold, gives 0.0. Returns the length; out is terminated.
std::size_t FormatDouble(double value, char* out);

// The float widened to double in FormatDouble's form. A NaN or an infinity is written as 0.0
// with a logged warning: the writer refuses them, and a file holding one would no longer parse.
void WriteFloat(JsonWriter& writer, float value);

void WriteString(JsonWriter& writer, std::string_view text);

// The deepest nesting of arrays and objects a parse accepts. No file of ours comes near it (a
// scene whose every entity is the child of the one before nests some 12,000 levels); it keeps
// a hostile file from handing the readers, and anything that walks a value recursively, a
// document of unbounded depth.
inline constexpr std::size_t kMaxJsonNesting = 262144;

// Strict JSON, parsed without recursion so that deeply nested input cannot exhaust the stack;
// false on a syntax error or nesting deeper than kMaxJsonNesting, which DescribeJsonParseError
// then names. A failed parse leaves the document's value as it was.
bool ParseJsonDocument(rapidjson::Document& document, std::string_view text);

// The same parse done inside the text itself: strings are decoded where they stand instead of
// being copied out, so the document refers into text, which must outlive it and is changed.
// The text ends at its first NUL character, as the parse above also treats a NUL as the end.
bool ParseJsonDocumentInPlace(rapidjson::Document& document, std::string& text);
// The same over size bytes of text followed by a NUL.
bool ParseJsonDocumentInPlace(rapidjson::Document& document, char* text, std::size_t size);

// "<rapidjson's message> at offset <n>" for a document whose parse failed, or "Nested deeper
// than <limit> levels at offset <n>" when the nesting limit cut it.
std::string DescribeJsonParseError(const rapidjson::Document& document);

// True when the name can stand as one file name below a fixed folder: not empty, no slash or
// backslash, and no "..".
bool IsPlainFileName(std::string_view name);

} // namespace TolvekEngine
