#pragma once
// One registered synchronisation callback of the hardware command table: a plain function
// or a member function of a target object, both without arguments.
#include <cstdint>
#include <cstring>

struct HwTaskItem {
    using PlainFn = void (*)();
    using Invoker = void (*)(const HwTaskItem&);

    int priority = 1;
    Invoker invoker = nullptr;  // one per kind of target
    const char* name = "";
    void* object = nullptr;     // null for a plain function
    PlainFn function = nullptr;
    // A member-function pointer of the object's class, kept as its bytes.
    alignas(void*) unsigned char member[2 * sizeof(void*)] = {};
    bool has_member = false;

    void run() const {
        if (invoker)
            invoker(*this);
    }
    // Two items are the same callback when object and function agree.
    bool same_callback(const HwTaskItem& o) const {
        return object == o.object && function == o.function && has_member == o.has_member &&
               std::memcmp(member, o.member, sizeof member) == 0;
    }

    static HwTaskItem plain(int priority, PlainFn fn, const char* name) {
        HwTaskItem it;
        it.priority = priority;
        it.name = name;
        it.function = fn;
        it.invoker = [](const HwTaskItem& self) {
            if (self.function)
                self.function();
        };
        return it;
    }

    template <class T>
    static HwTaskItem member_of(int priority, T* object, void (T::*fn)(), const char* name) {
        static_assert(sizeof(fn) <= sizeof(HwTaskItem::member), "member pointer too wide");
        HwTaskItem it;
        it.priority = priority;
        it.name = name;
        it.object = object;
        std::memcpy(it.member, &fn, sizeof fn);
        it.has_member = fn != nullptr;
        it.invoker = [](const HwTaskItem& self) {
            if (!self.object || !self.has_member)
                return;
            void (T::*f)();
            std::memcpy(&f, self.member, sizeof f);
            (static_cast<T*>(self.object)->*f)();
        };
        return it;
    }
};
