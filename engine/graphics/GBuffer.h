#pragma once

#include "engine/graphics/Texture.h"

namespace TolvekEngine
{

// The deferred-shading targets: a framebuffer, a depth renderbuffer and the position, normal,
// albedo and PBR textures. Nothing creates them, so every name and unit stays 0; only the
// units are ever read, as the lit programs' G-buffer sampler values.
struct GBuffer
{
    unsigned mFramebuffer = 0;
    unsigned mDepthRenderbuffer = 0;
    Texture mPosition;
    Texture mNormal;
    Texture mAlbedo;
    Texture mPbr;
};

} // namespace TolvekEngine
