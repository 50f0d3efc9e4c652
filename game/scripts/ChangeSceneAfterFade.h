#pragma once

#include <functional>
#include <string_view>

// Leaving a scene behind a fade-out, for every script that ends a scene. The caller keeps the
// flag and calls this once per frame from its Update until the scene is replaced:
// - changing false: the fade-out starts (transition 1, 5.0 long) and changing becomes true;
// - changing true: nothing until the render engine reports a finished transition (one that
//   finished long before counts), then cursorStep when given, then the request for
//   "Assets\\Scene\\" + sceneName, repeated on each later call.
// A name that names no file is logged once (CLIENT, warning) and nothing else happens: no fade,
// no request, and the scene plays on.
void ChangeSceneAfterFade(bool& changing, std::string_view sceneName,
                          const std::function<void()>& cursorStep = {});

// The cursor as a scene change leaves it for the next scene: shown and free, or hidden and
// locked.
void SetNextCursor(bool show);
