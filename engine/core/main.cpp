#include "engine/core/Logger.h"

int main(int, char**)
{
    TolvekEngine::Logger::GetInstance().Init();
    TV_ENGINE_LOG()->info("All systems are initialized.");
    return 0;
}
