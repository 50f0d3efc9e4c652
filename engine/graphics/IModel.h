#pragma once

namespace TolvekEngine
{

// A drawable model whose renderers keep per-frame content (instances), driven as one: every
// operation runs on each of the model's renderers in order.
class IModel
{
public:
    virtual ~IModel() = default;
    // Creates the GL objects of every renderer.
    virtual void Init() = 0;
    // Draws every renderer with the program and uniforms the caller has set.
    virtual void Draw() = 0;
    // The end-of-frame reset: per-frame content goes, persistent content stays.
    virtual void Clear() = 0;
    // Releases the GL objects and drops all content.
    virtual void Destroy() = 0;
};

} // namespace TolvekEngine
