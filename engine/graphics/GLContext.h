#pragma once

namespace TolvekEngine
{

// The OpenGL version of the running context, as the loader reported it.
struct GLVersion
{
    int mMajor = 3;
    int mMinor = 3;
};

// Loads the OpenGL functions through the current context of the platform layer and records
// the version. False when there is no current context or the loader fails.
bool LoadGLFunctions();

// The version recorded by the last good LoadGLFunctions; 3.3 before.
const GLVersion& ContextVersion();

} // namespace TolvekEngine
