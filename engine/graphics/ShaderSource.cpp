/*
 * Reads a shader stage file and expands its #include lines into one text ready for the GLSL
 * compiler. ReadShaderSource loads the stage and hands it to an Expander, which copies ordinary
 * lines and, for each include, recurses into the named file in the stage's folder. Every file gets
 * a number, its position in mFiles, and #line directives carry that number so compiler messages
 * can be traced back to a file and line. The first include that is refused or cannot be read stops
 * the expansion, and the text gathered so far is dropped.
 */
#include "engine/graphics/ShaderSource.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Logger.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace TolvekEngine
{
namespace
{

// Lines are split at '\n' only, so a file with Windows line ends leaves '\r' at the end of each
// line; counting it as blank keeps it from hiding the closing quote of an include.
constexpr std::string_view kBlanks = " \t\r";

std::string_view TrimmedFront(std::string_view text)
{
    const auto first = text.find_first_not_of(kBlanks);
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

std::string_view Trimmed(std::string_view text)
{
    text = TrimmedFront(text);
    const auto last = text.find_last_not_of(kBlanks);
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool IsNameCharacter(char c)
{
    // std::isalnum is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast. Slashes are not accepted, so a name cannot point into another folder.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// "light.glsl" passes; ".glsl" alone is too short, "sub/light.glsl" fails on the slash and
// "a..glsl" on the double dot.
bool IsIncludableName(std::string_view name)
{
    constexpr std::string_view kExtension = ".glsl";
    if (name.size() <= kExtension.size() || !name.ends_with(kExtension))
        return false;
    if (name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), IsNameCharacter);
}

enum class IncludeLine
{
    kNone,
    kMalformed,
    kNamed
};

// Whether line is an include directive and, when it is one of the form #include "name", the
// name between the quotes.
IncludeLine ParseInclude(std::string_view line, std::string& name)
{
    // Blanks are allowed before and after the '#', and none is needed before the quote.
    // Conditional blocks are not evaluated, so an include under a false #if is expanded too.
    constexpr std::string_view kKeyword = "include";
    std::string_view rest = TrimmedFront(line);
    if (rest.empty() || rest.front() != '#')
        return IncludeLine::kNone;
    rest = TrimmedFront(rest.substr(1));
    if (!rest.starts_with(kKeyword))
        return IncludeLine::kNone;
    rest.remove_prefix(kKeyword.size());
    // "#include_x" is some other word; the compiler reports it if it means nothing.
    if (!rest.empty() &&
        (std::isalnum(static_cast<unsigned char>(rest.front())) || rest.front() == '_'))
        return IncludeLine::kNone;
    rest = Trimmed(rest);
    // The size test keeps a single quote character from counting as both the opening and the
    // closing one. Anything after the closing quote, even a comment, makes the line malformed.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
        return IncludeLine::kMalformed;
    // An empty pair of quotes gives an empty name, which IsIncludableName refuses later.
    rest = rest.substr(1, rest.size() - 2);
    if (rest.find('"') != std::string_view::npos)
        return IncludeLine::kMalformed;
    name = rest;
    return IncludeLine::kNamed;
}

// Expands one stage file into a ShaderSource; the first refused or unreadable include ends it.
class Expander
{
public:
    Expander(ShaderSource& out, const std::string& stagePath) : mOut(out)
    {
        // "shaders/lit.frag" gives the folder "shaders/", separator included, so names can be
        // appended directly. A path without a separator leaves the folder empty.
        const auto separator = stagePath.find_last_of("\\/");
        if (separator != std::string::npos)
            mFolder = stagePath.substr(0, separator + 1);
        mOut.mFiles = {stagePath};
    }

    // Appends the text of the file at path (source number, include depth) to the result.
    bool Expand(const std::string& path, std::string_view text, int number, int depth)
    {
        int lineNumber = 0;
        std::size_t at = 0;
        while (at < text.size())
        {
            // A last line without '\n' ends at the text's size. For "ab\ncd" the lines end at 2
            // and 5, and the next start, 6, stops the loop.
            const auto end = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++lineNumber;
            std::string name;
            switch (ParseInclude(line, name))
            {
            case IncludeLine::kNone:
                // The line end is added even after a last line that had none, so a following #line
                // directive starts on its own line.
                mOut.mText.append(line);
                mOut.mText += '\n';
                break;
            case IncludeLine::kMalformed:
                return Refuse(path, lineNumber, "not of the form #include \"name.glsl\"");
            case IncludeLine::kNamed:
                if (!Include(path, lineNumber, name, depth))
                    return false;
                // Back in this file: the next line keeps its own number.
                mOut.mText +=
                    "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(number) + "\n";
                break;
            }
        }
        return true;
    }

private:
    bool Include(const std::string& includer, int lineNumber, const std::string& name, int depth)
    {
        if (!IsIncludableName(name))
            return Refuse(includer, lineNumber,
                          "\"" + name + "\" is not a .glsl file name beside the stage file");
        // Only files still being expanded are in the chain, so including one file twice in a row
        // is allowed and expands it twice; only a cycle is refused.
        if (std::find(mChain.begin(), mChain.end(), name) != mChain.end())
        {
            std::string cycle;
            for (const std::string& link : mChain)
                cycle += link + " -> ";
            return Refuse(includer, lineNumber,
                          "\"" + name + "\" is already being included (" + cycle + name + ")");
        }
        // The stage file has depth 0 and its direct includes depth 1, so a chain of exactly
        // kMaxShaderIncludeDepth includes is still accepted.
        if (depth + 1 > kMaxShaderIncludeDepth)
            return Refuse(includer, lineNumber,
                          "\"" + name + "\" nests includes deeper than " +
                              std::to_string(kMaxShaderIncludeDepth));
        const std::string path = mFolder + name;
        std::string text;
        if (!ReadFileWhole(path, text))
            return Refuse(includer, lineNumber, "cannot read \"" + path + "\"");

        // A file included again keeps its first number, so mFiles lists each included path once.
        auto known = std::find(mOut.mFiles.begin(), mOut.mFiles.end(), path);
        if (known == mOut.mFiles.end())
            known = mOut.mFiles.insert(mOut.mFiles.end(), path);
        const int number = static_cast<int>(known - mOut.mFiles.begin());
        mOut.mText += "#line 1 " + std::to_string(number) + "\n";
        mChain.push_back(name);
        const bool expanded = Expand(path, text, number, depth + 1);
        mChain.pop_back();
        return expanded;
    }

    // The result is always false, so callers can log and fail in one return statement.
    static bool Refuse(const std::string& file, int lineNumber, const std::string& reason)
    {
        TV_ENGINE_LOG()->error("ERROR::SHADER::COULD_NOT_INCLUDE: {0}:{1}: {2}", file, lineNumber,
                               reason);
        return false;
    }

    // Held by reference, so the ShaderSource must outlive the Expander.
    ShaderSource& mOut;
    std::string mFolder;
    // The names of the included files being expanded, outermost first.
    std::vector<std::string> mChain;
};

} // namespace

ShaderSource ReadShaderSource(const std::string& path)
{
    ShaderSource source;
    std::string text;
    if (!ReadFileWhole(path, text))
    {
        TV_ENGINE_LOG()->error("ERROR::SHADER::COULD_NOT_OPEN_ FILE: {0}", path);
        source.mFiles = {path};
        return source;
    }
    Expander expander(source, path);
    // The stage is number 0, matching its place in mFiles. No #line is written before its text, so
    // a #version on its first line stays first, as GLSL requires.
    source.mGood = expander.Expand(path, text, 0, 0);
    // mFiles is kept, and Shader::CompileStage can still list the included files after a failed
    // compile.
    if (!source.mGood)
        source.mText.clear();
    return source;
}

} // namespace TolvekEngine
