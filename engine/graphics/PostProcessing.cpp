/*
 * Draws a finished colour texture as a quad over the window, or into one of two offscreen targets
 * when the editor is on, while counting down timed screen effects. Init must run first, with a
 * current GL context, to make the targets, the quad buffers and the constant uniforms. Other code
 * starts an effect by writing the fields and setting mPending; the next Draw uploads them and
 * later draws reduce the times. Resize remakes only the targets, and Destroy ends it all.
 */
#include "engine/graphics/PostProcessing.h"

#include "engine/core/Application.h"
#include "engine/core/Logger.h"
#include "engine/graphics/Shader.h"

#include <glad/gl.h>

namespace TolvekEngine
{
namespace
{

// Taken off once per draw and not per second, so an effect's length depends on how often Draw
// runs: a time of 1 lasts about ten draws.
constexpr float kCountdownStep = 0.1f;
// Two triangles over the corners in the order Draw writes them, both counter-clockwise when y
// points up.
constexpr unsigned kQuadIndices[6] = {0, 1, 3, 1, 2, 3};

GLint Location(const Shader& program, const char* name)
{
    return glGetUniformLocation(program.mProgram, name);
}

} // namespace

void PostProcessing::CreateTargets()
{
    for (int i = 0; i < 2; ++i)
    {
        glGenFramebuffers(1, &mFramebuffers[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffers[i]);
        glGenTextures(1, &mColorTextures[i]);
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, mColorTextures[i]);
        // A window of size 0, as when minimised, gets a 1 x 1 texture, because a zero-sized
        // attachment would make the framebuffer incomplete.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, mWidth > 0 ? mWidth : 1, mHeight > 0 ? mHeight : 1,
                     0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, mColorTextures[i], 0);
        // The active unit keeps what it held (unit 0 holds the default texture).
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
        const GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &drawBuffer);
        // The targets serve only the editor's views; the game draws into the window either way.
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            TV_ENGINE_LOG()->error("PostProcessing (INCOMPLETE FRAMEBUFFER): target {0}", i);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PostProcessing::Init(const Shader& program)
{
    const auto& app = TolvekApplication::GetInstance();
    mWidth = app.mWidth;
    mHeight = app.mHeight;
    CreateTargets();

    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    // Storage only; Draw fills the first 64 bytes, four vertices of 16 bytes each.
    glBufferData(GL_ARRAY_BUFFER, 96, nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &mEbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kQuadIndices), kQuadIndices, GL_STATIC_DRAW);
    // The vertex array is unbound before the index buffer: it records that binding, and the other
    // order would detach the indices from it.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // Both kernels sum to 1 (5 - 4, and 0.25 + 4 * 0.125 + 4 * 0.0625), so an evenly coloured area
    // keeps its brightness. Index 4 is the centre in the kernels and in the offsets.
    const float sharpen[9] = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    const float blur[9] = {0.0625f, 0.125f,  0.0625f, 0.125f, 0.25f,
                           0.125f,  0.0625f, 0.125f,  0.0625f};
    const float d = 0.002f;
    const float2 offsets[9] = {{-d, d}, {0, d},   {d, d},  {-d, 0}, {0, 0},
                               {d, 0},  {-d, -d}, {0, -d}, {d, -d}};
    for (int i = 0; i < 9; ++i)
    {
        mKernelSharpen[i] = sharpen[i];
        mKernelBlur[i] = blur[i];
        mOffsets[i] = offsets[i];
    }
    mVignetteColor = {1.0f, 0.0f, 0.0f, 1.0f};
    mVignetteBorderSize = {0.05f, 0.1f};

    // The fields are filled by now even if the program cannot be used. Draw does not send these
    // values again, so a later change to a field needs its own upload.
    if (!program.IsUsable())
        return;
    glUseProgram(program.mProgram);
    glUniform1fv(Location(program, "u_kernelBlur"), 9, mKernelBlur);
    glUniform1fv(Location(program, "u_kernelSharpen"), 9, mKernelSharpen);
    glUniform2fv(Location(program, "u_offsets"), 9, &mOffsets[0].x);
    glUniform4fv(Location(program, "u_vignetteColor"), 1, &mVignetteColor.x);
    glUniform2fv(Location(program, "u_vignetteBorderSize"), 1, &mVignetteBorderSize.x);
    glUseProgram(0);
}

void PostProcessing::Draw(const Shader& program, unsigned colourTexture, int target)
{
    const auto& app = TolvekApplication::GetInstance();
    // The editor's two views are the only targets; anything else is the game's.
    const int spare = target == 1 ? 1 : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, app.mEditor ? mFramebuffers[spare] : 0);

    // This draw only uploads the shake and transition; their countdown starts with the next one.
    // Shake and transition share mTime, and the shake is tested first, so a transition set beside
    // it waits until the shake ends.
    if (mPending)
    {
        program.SetInt(mShake ? 1 : 0, "u_shake");
        program.SetFloat(mTime, "u_time");
        program.SetFloat(mMaxTime, "u_maxTime");
        program.SetInt(mTransition ? 1 : 0, "u_transition");
        program.SetInt(mTransitionIndex, "u_transitionIndex");
        program.SetInt(mBorderType, "u_borderType");
        program.SetFloat(mBorderTime, "u_borderTime");
        program.SetFloat(mBorderMaxTime, "u_borderMaxTime");
        mPending = false;
    }
    else if (mShake)
    {
        // The end is noticed one draw after the time runs out: 0.2 goes to 0.1, then to 0, and the
        // third draw clears the flag.
        if (mTime > 0.0f)
        {
            mTime -= kCountdownStep;
            program.SetFloat(mTime, "u_time");
        }
        else
        {
            mShake = false;
            program.SetInt(0, "u_shake");
        }
    }
    else if (mTransition)
    {
        if (mTime > 0.0f)
        {
            mTime -= kCountdownStep;
            program.SetFloat(mTime, "u_time");
        }
        else
        {
            // An odd transition (the fade-out before a scene change) holds its end state.
            if (mTransitionIndex % 2 == 0)
            {
                mTransition = false;
                program.SetInt(0, "u_transition");
            }
            // Set again on every draw while an odd transition is held. Draw does not clear it;
            // that is left to whoever waits for it.
            mTransitionDone = true;
        }
    }

    // Stands outside the chain above, so a border runs beside a shake or transition and already
    // counts down in the draw that uploads it.
    if (mBorderType != 0)
    {
        if (mBorderTime > 0.0f)
        {
            mBorderTime -= kCountdownStep;
            if (mBorderTime < 0.0f)
                mBorderTime = 0.0f;
        }
        // At time 0, type 4 switches itself off, while other types stay on at 0 until the field is
        // changed.
        if (mBorderTime > 0.0f)
        {
            program.SetFloat(mBorderTime, "u_borderTime");
        }
        else if (mBorderType == 4)
        {
            mBorderType = 0;
            program.SetInt(0, "u_borderType");
        }
        else
        {
            program.SetFloat(0.0f, "u_borderTime");
        }
    }

    GLint previous = 0;
    // The unit is chosen before the query, because GL reports the binding of the active unit.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, colourTexture);
    glBindVertexArray(mVao);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mEbo);
    const float w = static_cast<float>(app.mWidth);
    const float h = static_cast<float>(app.mHeight);
    // Each corner is x, y in pixels followed by u, v. It is rewritten on each draw, so a new
    // window size needs no change to the quad.
    const float quad[16] = {0, 0, 0, 0, w, 0, 1, 0, w, h, 1, 1, 0, h, 0, 1};
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(quad), quad);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    // "No texture" on unit 0 is the default texture, which every 2D sampler may read.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void PostProcessing::Resize()
{
    const auto& app = TolvekApplication::GetInstance();
    mWidth = app.mWidth;
    mHeight = app.mHeight;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(2, mFramebuffers);
    glDeleteTextures(2, mColorTextures);
    CreateTargets();
}

void PostProcessing::Destroy()
{
    glDeleteFramebuffers(2, mFramebuffers);
    glDeleteTextures(2, mColorTextures);
    glDeleteVertexArrays(1, &mVao);
    glDeleteBuffers(1, &mVbo);
    glDeleteBuffers(1, &mEbo);
    // GL ignores the name 0 when deleting, so clearing the names makes a second call harmless.
    mFramebuffers[0] = mFramebuffers[1] = mColorTextures[0] = mColorTextures[1] = 0;
    mVao = mVbo = mEbo = 0;
}

} // namespace TolvekEngine
