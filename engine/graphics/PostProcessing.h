#pragma once

#include "engine/core/math/MathTypes.h"

#include <cstdint>

namespace TolvekEngine
{

class Shader;

// The last step of a scene draw: the camera's picture as one window-sized quad through the
// post-processing program, with the timed screen effects the game scripts request by writing
// the fields (fades, a screen shake, a coloured border). Each draw counts the running effects
// down by 0.1.
class PostProcessing
{
public:
    // Start-up, with the post-processing program: the two spare targets at the window size,
    // the quad, the kernels, offsets and vignette values uploaded once.
    void Init(const Shader& program);
    // One draw, the program current: effect uniforms, countdowns, then the quad with the
    // colour texture on unit 0, into the spare target (editor on) or the window.
    void Draw(const Shader& program, unsigned colourTexture, int target);
    // The spare targets again at the window's size.
    void Resize();
    // Deletes the GL objects.
    void Destroy();

    bool mPending = false;
    bool mTransition = false;
    bool mTransitionDone = false;
    uint32_t mFramebuffers[2] = {0, 0};
    uint32_t mVao = 0;
    uint32_t mVbo = 0;
    uint32_t mEbo = 0;
    uint32_t mColorTextures[2] = {0, 0};
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    float mTime = 1.0f;
    float mMaxTime = 1.0f;
    bool mShake = false;
    int32_t mBorderType = 0;
    float mBorderTime = 0.0f;
    float mBorderMaxTime = 1.0f;
    int32_t mTransitionIndex = 0;
    float mKernelSharpen[9] = {};
    float mKernelBlur[9] = {};
    float2 mOffsets[9] = {};
    float4 mVignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
    float2 mVignetteBorderSize{0.1f, 0.1f};

private:
    // Both spare targets at mWidth x mHeight; an incomplete one is logged and the other is
    // still made.
    void CreateTargets();
};

} // namespace TolvekEngine
