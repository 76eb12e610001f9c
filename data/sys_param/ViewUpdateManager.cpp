#include "ViewUpdateManager.h"

#include "kel_obj.h"

bool ViewUpdateManager::push(const std::vector<kel_obj*>& views) {
    std::lock_guard<std::mutex> g(mtx_);
    for (kel_obj* v : views)
        if (v && v->obj && !v->is_pending_destroy())
            queue_.push_back({v, false});
    return !views.empty();
}

std::vector<ViewUpdateManager::entry> ViewUpdateManager::take() {
    std::lock_guard<std::mutex> g(mtx_);
    std::vector<entry> out;
    out.swap(queue_);
    return out;
}
