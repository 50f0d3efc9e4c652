#pragma once

namespace TolvekEngine
{

// Single-instance base: T is created on first GetInstance and destroyed by its static
// destructor at exit, so instances die in the reverse order of their creation.
template <typename T> class Singleton
{
public:
    static T& GetInstance()
    {
        static T instance;
        return instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};

} // namespace TolvekEngine
