#pragma once
// The hidden watcher of "search_save_flag": when the flag rises it shows a busy box and queues
// the search export ("search_save_task") on the long-task worker, which lowers the flag when the
// file is written; when the flag falls the box closes. A refused task (one of that name still
// queued) closes the box and leaves the flag up, so the next notification tries again.
//
// Notifications arrive with the cell lock held; opening and closing the box waits for the UI
// timer's next pass (kel_deferred). UI thread, except save_handler (the worker).
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

#include <atomic>
#include <functional>
#include <string>

class kel_msgbox;
struct long_task_item;

class kel_search_save_monitor : public kel_widget {
public:
    kel_search_save_monitor();
    ~kel_search_save_monitor() override;

    void on_flag_update();
    void task_register();
    // The export task's body: the file, then the flag lowered under "mtx_lvgl".
    static void save_handler(std::atomic<bool>* running);

    kel_msgbox* busy_box = nullptr;
    bool busy = false;

private:
    void cb_update(kas_event_t*) { pending.request(); }
    void cb_box_delete(kas_event_t*) { busy_box = nullptr; }
    kel_deferred pending{this, [this] { on_flag_update(); }};
};

// Where the monitor queues its task (the program's long-task worker unless a test gives its own).
std::function<bool(const std::string& name, long_task_item task)>& search_save_add_task();
