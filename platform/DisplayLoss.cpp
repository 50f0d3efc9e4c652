// Kept apart from the rest of the layer: Xlib's headers define names (None, Status, Bool) that
// would collide with ordinary code.

#include <SDL2/SDL.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace TolvekEngine::Platform::Detail
{
namespace
{
// Xlib's own handler ends the process with exit(), whose exit handlers then wait for replies
// on the dead connection for ever. Nothing can be saved or released once the display is gone,
// so the process ends at once.
int OnDisplayLost(Display*)
{
    static const char message[] = "[PLATFORM] The connection to the display was lost\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(1);
}
} // namespace

void WatchDisplayConnection()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(&OnDisplayLost);
}

} // namespace TolvekEngine::Platform::Detail
