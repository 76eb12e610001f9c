#include "ui/10_3_inch/timing_analyze/kel_analyze_result_monitor.h"

#include "core/acquire/AcquireControl.h"
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "core/acquire/acquire_modes.h"
#include "ui/10_3_inch/timing_analyze/kel_analyze_result_list.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lvgl.h"

namespace {
kel_analyze_result_list* g_list = nullptr;
const uint16_t kWeights[kel_analyze_result_list::kColumns] = {2, 3, 3, 3, 3, 3, 3, 2};

struct list_kind {
    const char* section;
    bool has_standard;
};
list_kind kind_of(int type) {
    switch (type) {
    case ANALYZE_SPI: return {"ANALYZE_TABLE_SPI", true};
    case ANALYZE_CAN: return {"ANALYZE_TABLE_CAN", false};
    case ANALYZE_IIS: return {"ANALYZE_TABLE_IIS", true};
    case ANALYZE_RESET: return {"ANALYZE_TABLE_RESET", true};
    default: return {"ANALYZE_TABLE_IIC", true};
    }
}

void close_list() {
    if (kel_analyze_result_list* l = g_list) {
        g_list = nullptr;
        l->close();
    }
}
} // namespace

kel_analyze_result_list* kel_analyze_result_monitor::open_list() { return g_list; }

kel_analyze_result_monitor::kel_analyze_result_monitor(kel_obj* parent) : kel_widget(parent) {
    set_size(0, 0);
    add_flag(LV_OBJ_FLAG_HIDDEN);
    add_event(get_event_update(), this, &kel_analyze_result_monitor::cb_update);
    if (AnalyzeControl* c = AnalyzeControl::instance()) {
        c->bind_result_switch(this);
        c->bind_analyze_type(this);
    }
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
}

kel_analyze_result_monitor::~kel_analyze_result_monitor() = default;

void kel_analyze_result_monitor::cb_update(kas_event_t*) { refresh_step.request(); }

void kel_analyze_result_monitor::refresh() {
    AnalyzeControl* c = AnalyzeControl::instance();
    if (!c)
        return;
    if (c->get_result_switch() != 1) {
        close_list();
        return;
    }
    // Rebuilt from scratch, so a new type brings its own table and texts. Closing clears the
    // switch through the list's delete handler: put it back without telling anyone.
    close_list();
    c->set_result_switch(ANALYZE_ON, false);
    if (is_scan_or_roll())
        return;
    const list_kind k = kind_of(c->get_analyze_type());
    g_list = new kel_analyze_result_list(k.section, kWeights, k.has_standard);
    lv_obj_add_event_cb(g_list->obj, &kel_analyze_result_monitor::cb_analyze_result_del, LV_EVENT_DELETE, g_list);
}

void kel_analyze_result_monitor::cb_analyze_result_del(kas_event_t* e) {
    auto* deleted = static_cast<kel_analyze_result_list*>(lv_event_get_user_data(e));
    if (deleted != g_list || !g_list)
        return;
    g_list = nullptr;
    if (AnalyzeControl* c = AnalyzeControl::instance())
        c->set_result_switch(ANALYZE_OFF, false);
}
