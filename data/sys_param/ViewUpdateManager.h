#pragma once
// Queue of UI objects to refresh after an earlier-mechanism parameter changed. The UI thread
// hands the queued views to the UI object layer's update queue once per cycle, just before
// that queue is drained, so each live view gets its custom update event.
#include "runtime_utils/Singleton_template.h"

#include <cstddef>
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
    // UI thread: empties the queue, giving each view still alive its update (with its
    // descendants when refresh is set) through the UI object layer.
    void process();
    // A view being destroyed leaves the queue (called by its destructor).
    void forget(kel_obj* view);
    std::size_t queued();
    // Takes the queued entries.
    std::vector<entry> take();

private:
    friend class Singleton_template<ViewUpdateManager>;
    ViewUpdateManager();
    ~ViewUpdateManager() override;

    // A leaf lock: nothing else is taken while it is held, because a view's destruction
    // (which may run under "DataCellBase::mtx") takes it.
    std::mutex mtx_;
    std::vector<entry> queue_;
};
