/*
 * Loads the OpenGL functions through the platform's address lookup and keeps the version for later
 * queries.
 */
#include "engine/graphics/GLContext.h"

#include "platform/Window.h"

#include <glad/gl.h>

namespace TolvekEngine
{
namespace
{
GLVersion gVersion;

GLADapiproc LoadGLFunction(const char* name)
{
    return reinterpret_cast<GLADapiproc>(Platform::GetGLProcAddress(name));
}
} // namespace

bool LoadGLFunctions()
{
    if (!Platform::GetGLContext())
        return false;
    const int version = gladLoadGL(&LoadGLFunction);
    if (version == 0)
        return false;
    // Reached only on success, so a failed load keeps the version recorded before.
    gVersion.mMajor = GLAD_VERSION_MAJOR(version);
    gVersion.mMinor = GLAD_VERSION_MINOR(version);
    return true;
}

const GLVersion& ContextVersion()
{
    return gVersion;
}

} // namespace TolvekEngine
