#pragma once
// Page 0 of the timing-analysis window: analysed bus, analysis switch, pause/continue, counter
// reset, stop condition with its fail and run limits, the bus's configuration page, the
// decoder buttons, the result-display switch and the report button. Every control is bound
// to its controller cell and follows it; the page also follows the time base and the
// acquisition state, because scan and roll acquisitions cannot be analysed.
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_knob_box_num;
class kel_switch;

class kel_analyze_setting : public kel_page {
public:
    kel_analyze_setting(kel_obj* parent, int16_t width);
    ~kel_analyze_setting() override;

    void show_config_page();
    void update_run_button();
    void update_stop_condition();
    void update_fail_count();
    void update_total_count();
    void update_result_show();
    void update_analyze_switch();
    void update_page();

    kel_drop_btn_title* type = nullptr;
    kel_switch* analyze_switch = nullptr;
    kel_btn* run_btn = nullptr;
    kel_btn* reset_btn = nullptr;
    kel_drop_btn_title* stop_condition = nullptr;
    kel_knob_box_num* fail_count = nullptr;
    kel_knob_box_num* total_count = nullptr;
    kel_btn* decode_btn = nullptr;
    kel_btn* copy_btn = nullptr;
    kel_switch* result_switch = nullptr;
    kel_btn* save_btn = nullptr;
    kel_obj* config_page = nullptr;

private:
    void cb_type(kas_event_t*);
    void cb_switch(kas_event_t*);
    void cb_run(kas_event_t*);
    void cb_reset(kas_event_t*);
    void cb_stop_condition(kas_event_t*);
    void cb_fail_count(kas_event_t*);
    void cb_total_count(kas_event_t*);
    void cb_decode(kas_event_t*);
    void cb_copy(kas_event_t*);
    void cb_result_show_changed(kas_event_t*);
    void cb_save(kas_event_t*);
    // Cell updates arrive under the cells' lock, where no object may be closed (the type
    // rebuilds the bus page, an enabled button drops its cover): each asks for its refresh,
    // and the refreshes run together on the next UI cycle.
    enum Refresh : unsigned {
        kRefreshType = 1,
        kRefreshSwitch = 2,
        kRefreshRun = 4,
        kRefreshStop = 8,
        kRefreshFail = 16,
        kRefreshTotal = 32,
        kRefreshResult = 64,
        kRefreshPage = 128
    };
    void request(unsigned what);
    static void run_requests(void* page);
    void cb_deleted(kas_event_t*);
    void upd_type(kas_event_t*) { request(kRefreshType); }
    void upd_switch(kas_event_t*) { request(kRefreshSwitch); }
    void upd_run(kas_event_t*) { request(kRefreshRun); }
    void upd_stop_condition(kas_event_t*) { request(kRefreshStop); }
    void upd_fail_count(kas_event_t*) { request(kRefreshFail); }
    void upd_total_count(kas_event_t*) { request(kRefreshTotal); }
    void upd_result_show(kas_event_t*) { request(kRefreshResult); }
    void upd_page(kas_event_t*) { request(kRefreshPage); }
    unsigned requested_ = 0;
};
