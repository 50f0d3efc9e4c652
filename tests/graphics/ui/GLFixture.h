#pragma once

// One hidden 160 x 120 window with an OpenGL context and the render engine started on the
// repository's Assets, shared by every test of the program that needs GL.

#include "engine/core/Application.h"
#include "engine/graphics/RenderEngine.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

namespace TolvekTest
{

inline bool StartRenderEngine()
{
    static const bool started = []
    {
        using namespace TolvekEngine;
        if (!Platform::Init())
            return false;
        auto& app = TolvekApplication::GetInstance();
        app.mWidth = 160;
        app.mHeight = 120;
        if (Platform::GetMainWindow() == nullptr &&
            Platform::CreateMainWindow("tests_graphics", 160, 120, &WndProc) == nullptr)
            return false;
        if (Platform::GetGLContext() == nullptr && Platform::CreateGLContext() == nullptr)
            return false;
        RenderEngine::GetInstance().Init();
        return true;
    }();
    return started;
}

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartRenderEngine()); }
};

} // namespace TolvekTest
