#pragma once

// Process-wide singleton created on first use and destroyed at process end.
template <typename T>
class ktSingleton
{
public:
    static T *instance()
    {
        static T object;
        return &object;
    }
    virtual ~ktSingleton() = default;

protected:
    ktSingleton() = default;
    ktSingleton(const ktSingleton &) = delete;
    ktSingleton &operator=(const ktSingleton &) = delete;
};
