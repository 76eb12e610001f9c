#pragma once
// The targets of the hardware command table's callbacks, by callback name. Each subsystem
// binds its callbacks before the manager is created (vertical, timebase, trigger,
// acquisition, display, decode, record, search and logic-analyzer systems); a name left
// unbound gets no item, as a target that does not exist yet.
#include "core/hardware/HwTaskItem.h"
#include "core/hardware/hw_command_table.h"

#include <mutex>
#include <vector>

class HwCallbackRegistry {
public:
    // False (nothing bound) for a name the table does not use, a null object or function.
    template <class T>
    bool bind(const char* name, T* object, void (T::*fn)()) {
        if (!name || !object || !fn || !hw_table_names_callback(name))
            return false;
        put(HwTaskItem::member_of(1, object, fn, name));
        return true;
    }
    bool bind_function(const char* name, HwTaskItem::PlainFn fn);
    void unbind(const char* name);
    // Copies the bound item; false when the name is unbound.
    bool find(const char* name, HwTaskItem* out) const;

private:
    void put(const HwTaskItem& item);

    mutable std::mutex mtx_;
    std::vector<HwTaskItem> items_;
};

// The bindings the program's manager is built from.
HwCallbackRegistry& hw_callbacks();
