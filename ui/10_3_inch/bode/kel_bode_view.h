#pragma once
// The Bode window "BODE": tab 0 the analysis settings, tab 1 the result page. While the
// analysis runs the window is modal: a transparent backdrop over the whole screen catches every
// touch outside it, its close and help buttons are gone and the result tab is shown; closing it
// stops the analysis first. One window at most.
#include <memory>

#include "widgets/kel_window.h"

class kel_bode_basic_set;
class kel_deferred;
class kel_bode_result;
class kel_tabview;

class kel_bode_view : public kel_window {
public:
    // The whole screen, centred: the plot with its frequency and margin texts under it and the
    // point table beside it need the full height and width.
    static constexpr int16_t kWidth = 1024, kHeight = 600;

    // Closes the open window (null), or builds one centred on parent.
    static kel_bode_view* new_del_instance(kel_obj* parent);
    static kel_bode_view* get_instance();
    ~kel_bode_view() override;
    void on_help() override;

    void set_active_tab(int index);
    // Modal while "bode_apply" is on, an ordinary window otherwise.
    void apply_modal();

    kel_tabview* tabview = nullptr;
    kel_bode_basic_set* basic = nullptr;
    kel_bode_result* result = nullptr;
    // The touch-catching backdrop while modal.
    kel_obj* backdrop = nullptr;

private:
    explicit kel_bode_view(kel_obj* parent);
    void cb_deleted(kas_event_t*);
    void settle_scroll();
    // The rule runs on the next UI pass: it closes the backdrop, which a cell notification
    // must not do.
    void up_apply(kas_event_t*);
    std::unique_ptr<kel_deferred> modal_step_;
};

// The launcher's entry: toggles the window; while the analysis runs it opens the window when
// none is open and shows the result tab.
void bode_launcher_entry();
