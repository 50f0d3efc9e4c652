#include "engine/core/Application.h"

int main(int, char**)
{
    TolvekEngine::TolvekApplication::GetInstance().Run();
    return 0;
}
