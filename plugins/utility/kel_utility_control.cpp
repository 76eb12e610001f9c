#include "plugins/utility/kel_utility_control.h"

#include "usr_lib/window_services.h"

#include "base/TaskRegistry.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

namespace {

struct CellDef {
    int storage;
    const char* name;
    unsigned char max;
};
constexpr CellDef kDefs[utility_option_model::kCells] = {
    {CELL_STORE_EEPROM, "utility_option", 12},       {CELL_STORE_EEPROM, "touch_state", 1},
    {CELL_STORE_VOLATILE, "keyboard_test_state", 1}, {CELL_STORE_VOLATILE, "led_test_state", 1},
    {CELL_STORE_EEPROM, "clk_sync_mode", 2},         {CELL_STORE_EEPROM, "clk_sync_status", 1},
    {CELL_STORE_EEPROM, "aux_out_mode", 2},          {CELL_STORE_VOLATILE, "key_lock_state", 1},
    {CELL_STORE_VOLATILE, "quick_mode", 2},
};

int bind_to(DataCellIO<unsigned char>* c, kel_obj* o) { return o ? c->bind(o) : -1; }
int unbind_from(DataCellIO<unsigned char>* c, kel_obj* o) { return o ? c->unbind(o) : -1; }

} // namespace

UtilityLinks& utility_links() {
    static UtilityLinks l;
    return l;
}

UtilityClockLinks& utility_clock_links() {
    static UtilityClockLinks l;
    return l;
}

UtilityFactoryWindowLinks& utility_factory_window_links() {
    static UtilityFactoryWindowLinks l;
    return l;
}

key_lock_services key_lock_program_services() {
    return {
        .set_key_lock_state = [](int state, bool notify) {
            kel_utility_control::instance().set_key_lock_state(static_cast<std::uint8_t>(state), notify);
        },
    };
}

utility_option_model::utility_option_model() {
    unsigned char* values[kCells] = {&v_.utility_option, &v_.touch_state,    &v_.keyboard_test_state,
                                     &v_.led_test_state, &v_.clk_sync_mode,  &v_.clk_sync_status,
                                     &v_.aux_out_mode,   &v_.key_lock_state, &v_.quick_mode};
    for (int i = 0; i < kCells; ++i)
        cells_[i] = newDataCellIO<unsigned char>(kDefs[i].storage, kDefs[i].name, values[i], 0, 0, kDefs[i].max,
                                                 clamp_to_limits<unsigned char>);
}

void kel_utility_control::init() {
    if (initialised_)
        return;
    initialised_ = true;
    if (!model_)
        model_ = new utility_option_model();
    if (TaskRegistry* t = TaskRegistry::instance())
        t->task_register(this, &kel_utility_control::factor_auto_cali, 1000000, 1, -1, nullptr);
    std::lock_guard<std::mutex> l(mtx_);
    requests_.assign(1, -1);
}

DataCellIO<unsigned char>* kel_utility_control::cell(utility_option_model::Cell c) {
    if (!model_)
        model_ = new utility_option_model();
    return model_->cell(c);
}

#define UTILITY_CELL_OPS(name)                                                                       \
    std::uint8_t kel_utility_control::get_##name() { return cell(utility_option_model::name)->get(); } \
    int kel_utility_control::bind_##name(kel_obj* o) { return bind_to(cell(utility_option_model::name), o); } \
    int kel_utility_control::unbind_##name(kel_obj* o) { return unbind_from(cell(utility_option_model::name), o); }
#define UTILITY_PLAIN_SET(name)                                                                      \
    bool kel_utility_control::set_##name(std::uint8_t v, bool notify) {                               \
        return cell(utility_option_model::name)->set(v, notify);                                      \
    }

UTILITY_CELL_OPS(utility_option)
UTILITY_PLAIN_SET(utility_option)
UTILITY_CELL_OPS(touch_state)
UTILITY_PLAIN_SET(touch_state)
UTILITY_CELL_OPS(key_lock_state)
UTILITY_PLAIN_SET(key_lock_state)
UTILITY_CELL_OPS(led_test_state)
UTILITY_PLAIN_SET(led_test_state)
UTILITY_CELL_OPS(keyboard_test_state)
UTILITY_PLAIN_SET(keyboard_test_state)
UTILITY_CELL_OPS(clk_sync_mode)
UTILITY_CELL_OPS(clk_sync_status)
UTILITY_PLAIN_SET(clk_sync_status)
UTILITY_CELL_OPS(aux_out_mode)
UTILITY_CELL_OPS(quick_mode)
UTILITY_PLAIN_SET(quick_mode)

bool kel_utility_control::set_clk_sync_mode(std::uint8_t mode, bool notify) {
    if (const auto& program = utility_clock_links().rear_panel_clk_sync)
        program(mode);
    if (mode != 1)
        set_clk_sync_status(0, true);
    return cell(utility_option_model::clk_sync_mode)->set(mode, notify);
}

bool kel_utility_control::set_aux_out_mode(std::uint8_t mode, bool notify) {
    UtilityLinks& l = utility_links();
    const bool want_pf = mode == 1;
    if (l.pass_fail_aux && l.set_pass_fail_aux && l.pass_fail_aux() != want_pf)
        l.set_pass_fail_aux(want_pf);
    // Read afresh: the pass/fail switch calls back here and may have moved the voltmeter's.
    const bool want_dvm = mode == 2;
    if (l.dvm_aux && l.set_dvm_aux && l.dvm_aux() != want_dvm)
        l.set_dvm_aux(want_dvm, notify);
    return cell(utility_option_model::aux_out_mode)->set(mode, notify);
}

void kel_utility_control::set_factory_request(std::int32_t code) {
    std::lock_guard<std::mutex> l(mtx_);
    // A request posted before the first run replaces the start-up marker.
    if (requests_.size() == 1 && requests_.front() == -1)
        requests_.clear();
    requests_.push_back(code);
}

std::int32_t kel_utility_control::get_factory_request() {
    std::lock_guard<std::mutex> l(mtx_);
    return requests_.empty() ? 0 : requests_.front();
}

void kel_utility_control::factor_auto_cali() {
    // Requests posted within one period all run, in the order they came.
    std::deque<std::int32_t> todo;
    {
        std::lock_guard<std::mutex> l(mtx_);
        todo.swap(requests_);
    }
    for (std::int32_t code : todo)
        run_request(code);
}

void kel_utility_control::run_request(std::int32_t code) {
    UtilityLinks& l = utility_links();
    const UtilityFactoryWindowLinks& w = utility_factory_window_links();
    const bool open = w.factory_window_open && w.factory_window_open();
    if (code == kOpenWindow) {
        if (!open && w.toggle_factory_window)
            w.toggle_factory_window();
    } else if (code == kCloseWindow) {
        if (open && w.toggle_factory_window)
            w.toggle_factory_window();
    } else if (code >= kAmplitudeFirst && code < kPhaseFirst) {
        if (l.start_factory_amplitude)
            l.start_factory_amplitude(code - kAmplitudeFirst);
    } else if (code >= kPhaseFirst && code < kSave) {
        if (l.start_factory_phase)
            l.start_factory_phase(code - kPhaseFirst);
    } else if (code == kSave) {
        if (l.save_factory_data)
            l.save_factory_data();
        if (l.prompt)
            l.prompt(kPromptSaveSuccess);
    }
}
