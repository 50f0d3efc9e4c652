// The lit fragment stages cannot include one another, so the lighting they share is kept as
// marked blocks of identical text; a block edited in one file only would light static and
// skinned meshes differently.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::string ReadStage(const std::string& name)
{
    std::ifstream file(std::string(TOLVEK_SOURCE_DIR) + "/Assets/Shaders/" + name);
    EXPECT_TRUE(file) << name;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The text between "// shared:<block> begin" and "// shared:<block> end"; empty when absent.
std::string Block(const std::string& source, const std::string& block)
{
    const std::string begin = "// shared:" + block + " begin\n";
    const std::string end = "// shared:" + block + " end\n";
    const auto from = source.find(begin);
    const auto to = source.find(end);
    if (from == std::string::npos || to == std::string::npos || to < from)
        return {};
    return source.substr(from + begin.size(), to - from - begin.size());
}

} // namespace

TEST(LitShaderSource, SharedBlocksAreTheSameInEveryLitStage)
{
    const std::map<std::string, std::vector<std::string>> users = {
        {"lights", {"basic.fs", "pbr.fs", "skeletal_animation.fs"}},
        {"blinn", {"basic.fs", "skeletal_animation.fs"}},
        {"pbr", {"pbr.fs", "skeletal_animation.fs"}}};
    for (const auto& [block, stages] : users)
    {
        const std::string first = Block(ReadStage(stages.front()), block);
        EXPECT_FALSE(first.empty()) << block << " in " << stages.front();
        for (const std::string& stage : stages)
            EXPECT_EQ(Block(ReadStage(stage), block), first) << block << " in " << stage;
    }
}
