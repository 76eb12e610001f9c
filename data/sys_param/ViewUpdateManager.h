#pragma once
// Queue of UI objects to refresh after an earlier-mechanism parameter changed. The UI
// thread's delivery comes with the toolkit side of the UI objects.
#include "Singleton_template.h"

#include <mutex>
#include <vector>

class kel_obj;

class ViewUpdateManager : public Singleton_template<ViewUpdateManager> {
public:
    struct entry {
        kel_obj* view;
        bool refresh;
    };
    // Queues every live view; true when the list was not empty.
    bool push(const std::vector<kel_obj*>& views);
    // Takes the queued entries (for the delivery on the UI thread).
    std::vector<entry> take();

private:
    friend class Singleton_template<ViewUpdateManager>;
    ViewUpdateManager() = default;

    std::mutex mtx_;
    std::vector<entry> queue_;
};
