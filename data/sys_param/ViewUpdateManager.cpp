#include "data/sys_param/ViewUpdateManager.h"

#include "data/lvgl_interface/kel_obj.h"

namespace {

bool alive(kel_obj* v) { return v && v->obj && !v->is_pending_destroy(); }

} // namespace

ViewUpdateManager::ViewUpdateManager() {
    kel_obj::view_forget_hook() = [](kel_obj* v) { ViewUpdateManager::instance().forget(v); };
}

ViewUpdateManager::~ViewUpdateManager() { kel_obj::view_forget_hook() = nullptr; }

bool ViewUpdateManager::push(const std::vector<kel_obj*>& views) {
    // Liveness is asked before the queue's lock is taken (it takes "DataCellBase::mtx").
    std::vector<entry> live;
    for (kel_obj* v : views)
        if (alive(v))
            live.push_back({v, false});
    std::lock_guard<std::mutex> g(mtx_);
    queue_.insert(queue_.end(), live.begin(), live.end());
    return !views.empty();
}

void ViewUpdateManager::process() {
    for (;;) {
        entry e;
        {
            std::lock_guard<std::mutex> g(mtx_);
            if (queue_.empty())
                return;
            e = queue_.front();
            queue_.erase(queue_.begin());
        }
        if (alive(e.view))
            e.view->send_update(e.refresh);
    }
}

void ViewUpdateManager::forget(kel_obj* view) {
    std::lock_guard<std::mutex> g(mtx_);
    std::vector<entry> kept;
    for (const entry& e : queue_)
        if (e.view != view)
            kept.push_back(e);
    queue_.swap(kept);
}

std::size_t ViewUpdateManager::queued() {
    std::lock_guard<std::mutex> g(mtx_);
    return queue_.size();
}

std::vector<ViewUpdateManager::entry> ViewUpdateManager::take() {
    std::lock_guard<std::mutex> g(mtx_);
    std::vector<entry> out;
    out.swap(queue_);
    return out;
}
