#include "core/hardware/kel_interface_hw_sync.h"

#include <mutex>
#include <vector>

namespace {

std::mutex& list_mtx() {
    static std::mutex m;
    return m;
}

std::vector<kel_interface_hw_sync*>& hw_sync_objects() {
    static std::vector<kel_interface_hw_sync*> list;
    return list;
}

} // namespace

kel_interface_hw_sync::kel_interface_hw_sync() {
    std::lock_guard<std::mutex> lk(list_mtx());
    hw_sync_objects().push_back(this);
}

kel_interface_hw_sync::~kel_interface_hw_sync() {
    std::lock_guard<std::mutex> lk(list_mtx());
    auto& list = hw_sync_objects();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (*it == this) {
            list.erase(std::next(it).base());
            break;
        }
    }
}

void sync_all_hw_objects() {
    std::vector<kel_interface_hw_sync*> copy;
    {
        std::lock_guard<std::mutex> lk(list_mtx());
        copy = hw_sync_objects();
    }
    for (kel_interface_hw_sync* o : copy)
        o->sync_to_hw();
}
