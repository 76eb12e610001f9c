#include "ui/10_3_inch/storage/kel_save_workers.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/math/FFTControl.h"
#include "data/language/PromptManager.h"
#include "data/language/dialog_content.h"
#include "base/global_mutexes.h"
#include "core/counter/kel_counter_control.h"
#include "plugins/cursor/kel_cursor_control.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "plugins/storage/kel_file_system.h"
#include "core/measure/kel_meas_control.h"
#include "widgets/kel_msgbox.h"
#include "widgets/kel_prompt_message.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/utility/kel_utility_control.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "base/long_task.h"
#include "toolkit/lvgl.h"
#include "plugins/pass_fail/PassFailScreenshotLinks.h"
#include "base/named_lock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/storage.h"
#include "plugins/storage/wave_export.h"
#include "plugins/storage/wave_file.h"

namespace {

constexpr int kTextPrompt = 38;
constexpr int kTextFileExistCover = 39;
constexpr int kTextWaveSavePrompt = 77;
constexpr int kTextWaveSave = 78;

// Save requests posted, and how many of them the savers had seen when they last took one
// (every saver takes every request of the cell and keeps the ones of its kind).
std::atomic<unsigned> g_requests_posted{0};
std::atomic<unsigned> g_requests_taken{0};

void note_request_taken() { g_requests_taken = g_requests_posted.load(); }

kel_print_screen* g_print = nullptr;
kel_waveform_save* g_wave = nullptr;
SettingSave* g_setting_save = nullptr;
SettingLoad* g_setting_load = nullptr;

void prompt(int id) { show_prompt_default(id); }

// Opens the overwrite question of a saver when its target exists; true when it asks.
template <class W> bool ask_overwrite(W* saver) {
    if (!FileSystem::file_exists(saver->target.full_path()))
        return false;
    // One question at a time: the open one already asks about this target's folder and name.
    if (saver->question)
        return true;
    const std::string title = get_dialog_content(kTextPrompt), text = get_dialog_content(kTextFileExistCover);
    saver->question = new kel_msgbox(nullptr, title.c_str(), text.c_str(), 3, 3);
    saver->question->add_event(LV_EVENT_READY, saver, &W::on_overwrite_confirmed);
    saver->question->add_event(LV_EVENT_DELETE, saver, &W::on_question_gone);
    return true;
}

template <class W> void close_box(W*& w) {
    if (!w)
        return;
    W* open = w;
    w = nullptr;
    open->close();
}

void lock_keys(bool on) { kel_utility_control::instance().set_key_lock_state(on ? 1 : 0, true); }

} // namespace

// ---- screenshot --------------------------------------------------------------------------

kel_print_screen::kel_print_screen() : kel_widget(gScreen()) {
    set_hidden(true);
    kel_storage_control::instance().bind_save_request(this);
    add_event(get_event_update(), this, &kel_print_screen::on_request);
}

kel_print_screen::~kel_print_screen() {
    if (g_print == this)
        g_print = nullptr;
}

kel_print_screen* kel_print_screen::get_instance() {
    if (!g_print)
        g_print = new kel_print_screen();
    return g_print;
}

void kel_print_screen::on_delete(kas_event_t* e) {
    if (g_print == this)
        g_print = nullptr;
    kel_widget::on_delete(e);
}

void kel_print_screen::on_request(kas_event_t*) {
    note_request_taken();
    if (kel_storage_control::instance().get_save_request() == kel_storage_control::REQ_SCREENSHOT && !busy)
        start_save();
}

void kel_print_screen::start_save() {
    if (const int p = prepare_image_target(target)) {
        prompt(p);
        return;
    }
    if (ask_overwrite(this))
        return;
    task_register();
}

void kel_print_screen::on_overwrite_confirmed(kas_event_t*) {
    close_box(question);
    settle_overwrite_name(target);
    task_register();
}

void kel_print_screen::on_question_gone(kas_event_t*) { question = nullptr; }

void kel_print_screen::task_register() {
    const SaveTarget t = target;
    long_task_item job;
    job.run = [this, t](std::atomic<bool>*) {
        busy = true;
        run_screenshot(t);
        busy = false;
    };
    // A refused request (a save already holds the job name) is told, never dropped silently.
    if (!long_task::get_instance().add_task(kWaveSaveTask, std::move(job)))
        prompt(kPromptSaveFail);
}

// ---- waveform ----------------------------------------------------------------------------

kel_waveform_save::kel_waveform_save() : kel_widget(gScreen()) {
    set_hidden(true);
    kel_storage_control::instance().bind_save_request(this);
    add_event(get_event_update(), this, &kel_waveform_save::on_request);
}

kel_waveform_save::~kel_waveform_save() {
    close_progress();
    if (g_wave == this)
        g_wave = nullptr;
}

kel_waveform_save* kel_waveform_save::get_instance() {
    if (!g_wave)
        g_wave = new kel_waveform_save();
    return g_wave;
}

void kel_waveform_save::on_delete(kas_event_t* e) {
    if (g_wave == this)
        g_wave = nullptr;
    kel_widget::on_delete(e);
}

void kel_waveform_save::close_progress() { close_box(progress); }

void kel_waveform_save::on_request(kas_event_t*) {
    note_request_taken();
    if (kel_storage_control::instance().get_save_request() == kel_storage_control::REQ_WAVE_SAVE && !busy)
        start_save();
}

void kel_waveform_save::start_save() {
    // A save refused here writes nothing: it counts as failed, so that a remote save waiting
    // for it (the mode or the source may have changed since its own checks) never reads success.
    int p = check_wave_mode();
    if (p == 0)
        p = prepare_wave_target(target);
    if (p == 0)
        p = check_wave_source(kel_storage_control::instance().get_wave_source());
    if (p != 0) {
        note_save_failure();
        prompt(p);
        return;
    }
    if (ask_overwrite(this))
        return;
    wave_task_register();
}

void kel_waveform_save::on_overwrite_confirmed(kas_event_t*) {
    close_box(question);
    settle_overwrite_name(target);
    wave_task_register();
}

void kel_waveform_save::on_question_gone(kas_event_t*) { question = nullptr; }

void kel_waveform_save::wave_task_register() {
    auto& sc = kel_storage_control::instance();
    busy = true;
    const int data_source = sc.get_data_source();
    const int src = sc.get_wave_source();
    if (data_source != 0) {
        lock_keys(true);
        const std::string title = get_dialog_content(kTextWaveSave), text = get_dialog_content(kTextWaveSavePrompt);
        // With a Cancel button: its click is the CANCEL that stops the job (the close button
        // only takes the box away while the save goes on).
        progress = new kel_msgbox(nullptr, title.c_str(), text.c_str(), 2, 0);
        if (src <= 3)
            progress->hide_help_btn();
        sc.bind_save_done(progress);
        progress->add_event(get_event_update(), this, &kel_waveform_save::on_progress_update);
        progress->add_event(LV_EVENT_CANCEL, this, &kel_waveform_save::on_progress_cancel);
        progress->add_event(LV_EVENT_DELETE, this, &kel_waveform_save::on_progress_gone);
    }
    const SaveTarget t = target;
    long_task_item job;
    job.run = [this, t, data_source, src](std::atomic<bool>* keep_going) {
        const int r = run_wave_writer(t, data_source, src, keep_going);
        if (data_source == 0)
            busy = false;
        report_wave_result(r, t);
        kel_storage_control::instance().set_save_done(1, true);
        lock_keys(false);
    };
    job.stop = [t] {
        lock_keys(false);
        remove_regular_file(t.full_path());
    };
    if (!long_task::get_instance().add_task(kWaveSaveTask, std::move(job))) {
        close_progress();
        cancel = 1;
        lock_keys(false);
        busy = false;
        // Another save holds the job name: the user learns that nothing was written.
        prompt(kPromptSaveFail);
    }
}

void kel_waveform_save::on_progress_update(kas_event_t*) {
    close_progress();
    busy = false;
}

void kel_waveform_save::on_progress_cancel(kas_event_t*) {
    cancel = 1;
    busy = false;
}

void kel_waveform_save::on_progress_gone(kas_event_t*) {
    if (cancel)
        long_task::get_instance().remove_task(kWaveSaveTask);
    cancel = 0;
    progress = nullptr;
    busy = false;
}

// ---- setups --------------------------------------------------------------------------------

SettingSave::SettingSave() : kel_widget(gScreen()) {
    set_hidden(true);
    kel_storage_control::instance().bind_save_request(this);
    add_event(get_event_update(), this, &SettingSave::on_request);
}

SettingSave::~SettingSave() {
    close_box(question);
    if (g_setting_save == this)
        g_setting_save = nullptr;
}

SettingSave* SettingSave::instance() {
    if (!g_setting_save)
        g_setting_save = new SettingSave();
    return g_setting_save;
}

void SettingSave::on_delete(kas_event_t* e) {
    if (g_setting_save == this)
        g_setting_save = nullptr;
    kel_widget::on_delete(e);
}

void SettingSave::on_request(kas_event_t*) {
    note_request_taken();
    if (kel_storage_control::instance().get_save_request() == kel_storage_control::REQ_SETUP_SAVE)
        save();
}

void SettingSave::save() {
    SaveTarget t;
    if (const int p = prepare_setup_target(t, target.final_name)) {
        prompt(p);
        return;
    }
    target = t;
    if (ask_overwrite(this))
        return;
    write();
}

void SettingSave::write() { write_setup(target); }

void SettingSave::on_overwrite_confirmed(kas_event_t*) {
    close_box(question);
    settle_overwrite_name(target);
    write();
}

void SettingSave::on_question_gone(kas_event_t*) { question = nullptr; }

SettingLoad::SettingLoad() : kel_widget(gScreen()) {
    set_hidden(true);
    kel_storage_control::instance().bind_save_request(this);
    add_event(get_event_update(), this, &SettingLoad::on_request);
}

SettingLoad::~SettingLoad() {
    if (g_setting_load == this)
        g_setting_load = nullptr;
}

SettingLoad* SettingLoad::instance() {
    if (!g_setting_load)
        g_setting_load = new SettingLoad();
    return g_setting_load;
}

void SettingLoad::on_delete(kas_event_t* e) {
    if (g_setting_load == this)
        g_setting_load = nullptr;
    kel_widget::on_delete(e);
}

void SettingLoad::on_request(kas_event_t*) {
    note_request_taken();
    if (kel_storage_control::instance().get_save_request() == kel_storage_control::REQ_SETUP_LOAD)
        load();
}

void SettingLoad::load() {
    const std::string real = setup_load_path();
    if (real.empty())
        return;
    // The load ends by writing every hardware block: that needs "mtxMainThread", which a UI
    // handler (holding "mtx_lvgl") must not take.
    if (!post_deferred_action([real] { load_setup_file(real); }, "setup_load"))
        prompt(kPromptLoadFail);
}

setup_load_steps setup_load_program_steps() {
    return {
        .clear_meas_items = [] { kel_meas_control::instance().clear_items(); },
        .reapply_fft = [] {
            if (FFTControl* f = get_fft_controller())
                for (int ch = 12; ch <= 15; ++ch) {
                    f->take_loaded_cells(ch);
                    f->set_fft_onoff(ch, f->get_fft_onoff(ch));
                }
        },
        .reapply_meas_indicator = [] {
            auto& m = kel_meas_control::instance();
            // Read before the items come back: each one added makes itself the indicator item.
            const std::uint8_t index = m.get_indicator_param_index(), src1 = m.get_indicator_src1(),
                               src2 = m.get_indicator_src2();
            if (m.get_snap_is_on() && m.get_meas_is_on())
                m.set_snap_is_on(false, true);
            // The displayed items were released before the import; the loaded item cells bring
            // them back, as at start-up.
            m.check_custom_param();
            m.set_indicator(index, src1, src2, true);
        },
        .update_counter_precision = [] { kel_counter_control::instance().update_precision(); },
    };
}

WaveExportIo wave_export_program_io() {
    // The acquisition depth and record and its stop and restart stay empty: the export reaches
    // the acquisition itself (tests answer them).
    return {
        .depth = nullptr,
        .read_analog = nullptr,
        .read_digital = [](std::uint32_t* out, int count) {
            Logic_Analyzer_System* s = get_logic_analyzer_system();
            return s && s->read_la_samples(out, count, 0, 0) > 0;
        },
        .digital_active = [] {
            Logic_Analyzer_Control* c = get_logic_analyzer_control();
            return c && c->get_la_active(0);
        },
        .digital_bytes = [](bool* low, bool* high) {
            Logic_Analyzer_Control* c = get_logic_analyzer_control();
            *low = c && c->is_l8_on(0);
            *high = c && c->is_h8_on(0);
        },
        .cursor_range = [](int ch, std::int16_t* a, std::int16_t* b) {
            auto& c = kel_cursor_control::instance();
            if (!c.get_cursor_on_off() || c.get_type() != 0)
                return false;
            *a = c.get_xa_index(ch);
            *b = c.get_xb_index(ch);
            return true;
        },
        .stop_acquisition = nullptr,
        .restart_acquisition = nullptr,
    };
}

// ---- wiring --------------------------------------------------------------------------------

// Callers are key handlers and the pass/fail check of the acquisition thread: the saver is made
// under "mtx_lvgl" (after "mtxMainThread" in the lock order; recursive for the UI).
void save_screenshot_now() {
    // The prompt boxes come off the screen (an error stays) and the display is redrawn first, so
    // that the picture shows the instrument and not the message about it.
    filter_prompt_message();
    {
        named_lock<timed_recursive_mutex> lk(mtx_lvgl, "mtx_lvgl", "save_screenshot_now");
        kel_print_screen::get_instance();
    }
    ++g_requests_posted;
    kel_storage_control::instance().set_save_request(kel_storage_control::REQ_SCREENSHOT, true);
}

void post_save_request(int kind) {
    if (kind < kel_storage_control::REQ_SCREENSHOT || kind > kel_storage_control::REQ_SETUP_LOAD ||
        kind == kel_storage_control::REQ_SETUP_LOAD - 1)
        return;
    {
        named_lock<timed_recursive_mutex> lk(mtx_lvgl, "mtx_lvgl", "request_save");
        switch (kind) {
        case kel_storage_control::REQ_SCREENSHOT: kel_print_screen::get_instance(); break;
        case kel_storage_control::REQ_WAVE_SAVE: kel_waveform_save::get_instance(); break;
        case kel_storage_control::REQ_SETUP_SAVE: SettingSave::instance(); break;
        default: SettingLoad::instance(); break;
        }
    }
    ++g_requests_posted;
    kel_storage_control::instance().set_save_request(static_cast<std::uint8_t>(kind), true);
}

PassFailScreenshotLinks storage_pass_fail_screenshot_links() { return {.save_screenshot_now = save_screenshot_now}; }

void connect_save_workers() {
    pass_fail_screenshot_links() = storage_pass_fail_screenshot_links();
    get_setup_load_steps() = setup_load_program_steps();
    wave_export_io() = wave_export_program_io();
    get_scpi_frame_file_services() = scpi_frame_file_program_services();
}

scpi_frame_file_services scpi_frame_file_program_services() {
    return {.frame_file_header = write_frame_file_header};
}

bool saves_settled() {
    // Under "mtx_lvgl" no UI pass is half way: a setup is written within the pass that takes its
    // request, and a waveform or picture save is a queued or running job by the pass's end.
    // A UI that does not let go within the try counts as unsettled: the caller asks again.
    if (!mtx_lvgl.timed_lock(200))
        return false;
    const bool settled =
        g_requests_taken.load() == g_requests_posted.load() && !long_task::get_instance().contains(kWaveSaveTask);
    mtx_lvgl.unlock();
    return settled;
}

scpi_file_links scpi_file_program_links() {
    return {
        .request_save = post_save_request,
        .saves_settled = saves_settled,
    };
}
