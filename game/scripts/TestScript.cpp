#include "game/scripts/TestScript.h"

#include <cstdio>

namespace
{

void PrintHook(const char* hook, int owner)
{
    std::printf("%s TestScript\nmOwner %d\n", hook, owner);
    // The lines show when the hook ran, not when the buffer next fills.
    std::fflush(stdout);
}

} // namespace

void TestScript::Init(TolvekEngine::EntityRegistry*)
{
    PrintHook("Init", mOwner);
}

void TestScript::Update(TolvekEngine::EntityRegistry*)
{
    PrintHook("Update", mOwner);
}

void TestScript::Exit(TolvekEngine::EntityRegistry*)
{
    PrintHook("Exit", mOwner);
}
