#pragma once
// Base of the controller and model singletons: one instance per class, a function-local
// static created on first use (thread-safe) and destroyed at exit.
template <typename T>
class Singleton_template {
public:
    static T& instance() {
        static T obj;
        return obj;
    }
    Singleton_template(const Singleton_template&) = delete;
    Singleton_template& operator=(const Singleton_template&) = delete;

protected:
    Singleton_template() = default;
    virtual ~Singleton_template() = default;
};
