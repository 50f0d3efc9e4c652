#pragma once

namespace TolvekEngine
{
class EntityRegistry;
} // namespace TolvekEngine

namespace TolvekEditor
{

// The inspector's face of one component or script type. No virtual destructor: the adaptors
// are owned through shared pointers made for their concrete type.
class IInspectorHelper
{
public:
    // Draws the entity's value of the adaptor's type.
    virtual void Inspect(int entity, TolvekEngine::EntityRegistry& registry) = 0;

protected:
    IInspectorHelper() = default;
    IInspectorHelper(const IInspectorHelper&) = default;
    IInspectorHelper& operator=(const IInspectorHelper&) = default;
    ~IInspectorHelper() = default;
};

} // namespace TolvekEditor
