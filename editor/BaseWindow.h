#pragma once

#include <string>

namespace TolvekEditor
{

// One editor window: its ImGui title (also its identity), flags and open state, set at
// construction; the frame begins the window, calls Update and AcceptDrop, and ends it.
class BaseWindow
{
public:
    static constexpr int kNoCollapse = 32;

    BaseWindow(std::string title, int flags, bool open)
        : mTitle(std::move(title)), mFlags(flags), mOpen(open)
    {
    }
    virtual ~BaseWindow() = default;

    // Draws the window's contents inside the begun window.
    virtual void Update() = 0;
    virtual float* GetSize() { return mSize; }
    virtual float* GetPosition() { return mPosition; }
    // Drop target hook; true when the window took a payload dropped on it.
    virtual bool AcceptDrop() { return false; }

    float mSize[2] = {0.0f, 0.0f};
    float mPosition[2] = {0.0f, 0.0f};
    std::string mTitle;
    int mFlags = kNoCollapse;
    bool mOpen = true;
};

} // namespace TolvekEditor
