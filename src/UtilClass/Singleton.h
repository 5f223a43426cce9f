#pragma once

#include <iostream>
#include <memory>
#include <mutex>

// One process-wide instance of T, created on first use. A constructor that throws leaves the
// once-guard unset, so the next call tries again.
template<typename T> class Singleton
{
public:
    static std::shared_ptr<T> getInstance()
    {
        std::call_once(onceFlag(), &Singleton::createInstance);
        return instance();
    }

    Singleton(const Singleton &) = delete;
    Singleton &operator=(const Singleton &) = delete;

protected:
    Singleton() = default;
    ~Singleton() { std::cout << "this is singleton destruct" << std::endl; }

private:
    static void createInstance() { instance() = std::shared_ptr<T>(new T); }

    static std::shared_ptr<T> &instance()
    {
        static std::shared_ptr<T> s_instance;
        return s_instance;
    }

    static std::once_flag &onceFlag()
    {
        static std::once_flag s_flag;
        return s_flag;
    }
};
