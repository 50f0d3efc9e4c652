#pragma once

// The scene view's test fixture: an empty scene, two unlit cubes made in code (red above,
// green below) with picking boxes, the editor camera at a known place, and the "Camera"
// window alone in a known rectangle.

#include "tests/editor/support/EditorHarness.h"

#include "engine/core/math/MathTypes.h"

#include <string>

namespace TolvekTest
{

class SceneViewTest : public EditorTest
{
protected:
    static constexpr float kWindowX = 270.0f;
    static constexpr float kWindowY = 100.0f;
    static constexpr float kWindowWidth = 720.0f;
    static constexpr float kWindowHeight = 405.0f;

    void SetUp() override;
    void TearDown() override;

    // An unlit cube of the material ("sv-red" or "sv-green") with a picking box of half size
    // 0.5 where it stands.
    int AddCube(const float3& position, const std::string& material, bool picking = true);
    // An entity with a Transform only.
    int AddEntity(const float3& position);
    // The editor camera at the place, turned by yaw and pitch (degrees).
    void PlaceCamera(const float3& position, float yaw, float pitch);
    // Window rectangle of the named ImGui window.
    void SetWindowRect(const char* title, float x, float y, float width, float height);
    // Where the world point shows in the window (pixels from the top-left), through the
    // scene-view camera and the scene-view rectangle.
    float2 ToScreen(const float3& world);
    // A press at from, the pointer moved to to (one turn per step of at most 20 px), then the
    // release; each step one turn.
    void DragLeft(const float2& from, const float2& to);

    int mRed = -1;
    int mGreen = -1;
};

// Whether the pixel is within 5 of the colour in every channel.
::testing::AssertionResult PixelNear(const GamePixel& pixel, int r, int g, int b);

} // namespace TolvekTest
