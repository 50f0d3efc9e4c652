#include "engine/core/Logger.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TolvekEngine::Logger::GetInstance().Init();
    return RUN_ALL_TESTS();
}
