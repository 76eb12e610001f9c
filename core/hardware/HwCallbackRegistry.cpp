#include "core/hardware/HwCallbackRegistry.h"

#include <cstring>

bool HwCallbackRegistry::bind_function(const char* name, HwTaskItem::PlainFn fn) {
    if (!name || !fn || !hw_table_names_callback(name))
        return false;
    put(HwTaskItem::plain(1, fn, name));
    return true;
}

void HwCallbackRegistry::put(const HwTaskItem& item) {
    std::lock_guard<std::mutex> lk(mtx_);
    for (HwTaskItem& it : items_) {
        if (std::strcmp(it.name, item.name) == 0) {
            it = item;
            return;
        }
    }
    items_.push_back(item);
}

void HwCallbackRegistry::unbind(const char* name) {
    std::lock_guard<std::mutex> lk(mtx_);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (std::strcmp(it->name, name) == 0) {
            items_.erase(it);
            return;
        }
    }
}

bool HwCallbackRegistry::find(const char* name, HwTaskItem* out) const {
    std::lock_guard<std::mutex> lk(mtx_);
    for (const HwTaskItem& it : items_) {
        if (std::strcmp(it.name, name) == 0) {
            *out = it;
            return true;
        }
    }
    return false;
}

HwCallbackRegistry& hw_callbacks() {
    static HwCallbackRegistry registry;
    return registry;
}
