#pragma once
// The invisible watcher of the timing-analysis result list: it follows the result switch, the
// analyzer type and the acquisition state, and opens the list of the selected analyzer (never
// in scan or roll mode) or closes it.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_analyze_result_list;

class kel_analyze_result_monitor : public kel_widget {
public:
    explicit kel_analyze_result_monitor(kel_obj* parent);
    ~kel_analyze_result_monitor() override;

    void refresh();
    // The list currently open, if any.
    static kel_analyze_result_list* open_list();

private:
    // Updates arrive under the cells' lock, where no window may be closed: the refresh runs
    // on the next UI cycle.
    void cb_update(kas_event_t*);
    kel_deferred refresh_step{this, [this] { refresh(); }};
    static void cb_analyze_result_del(kas_event_t* e);
};
