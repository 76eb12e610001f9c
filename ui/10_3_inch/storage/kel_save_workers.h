#pragma once
// The two hidden savers of the storage request cell: kel_print_screen (request 1, a picture of
// the screen) and kel_waveform_save (request 2, a .dat, .csv or .bsv file). Each checks its
// target on the UI thread, asks before overwriting, and runs the write as the long-task job
// "wave_save_task", so a waveform save and a screenshot never run together.
#include "data/lvgl_interface/kel_widget.h"
#include "plugins/storage/save_jobs.h"

#include <atomic>
#include <cstdint>

class kel_msgbox;

class kel_print_screen : public kel_widget {
public:
    static kel_print_screen* get_instance();
    ~kel_print_screen() override;

    void on_request(kas_event_t*);
    void start_save();
    void on_overwrite_confirmed(kas_event_t*);
    void on_question_gone(kas_event_t*);
    void task_register();
    void on_delete(kas_event_t*) override;

    std::atomic<bool> busy{false};
    SaveTarget target;
    kel_msgbox* question = nullptr;

private:
    kel_print_screen();
};

class kel_waveform_save : public kel_widget {
public:
    static kel_waveform_save* get_instance();
    ~kel_waveform_save() override;

    void on_request(kas_event_t*);
    void start_save();
    void on_overwrite_confirmed(kas_event_t*);
    void on_question_gone(kas_event_t*);
    void wave_task_register();
    void on_progress_update(kas_event_t*);
    void on_progress_cancel(kas_event_t*);
    void on_progress_gone(kas_event_t*);
    void on_delete(kas_event_t*) override;

    SaveTarget target;
    std::atomic<bool> busy{false};
    std::uint8_t cancel = 0;
    kel_msgbox* progress = nullptr;
    kel_msgbox* question = nullptr;

private:
    kel_waveform_save();
    void close_progress();
};

// The setup saver (request 3): composes the target, asks before overwriting, writes the
// settings on the UI thread. The final name stays for a naming rule outside 0..2.
class SettingSave : public kel_widget {
public:
    static SettingSave* instance();
    ~SettingSave() override;

    void on_request(kas_event_t*);
    void save();
    void write();
    void on_overwrite_confirmed(kas_event_t*);
    void on_question_gone(kas_event_t*);
    void on_delete(kas_event_t*) override;

    SaveTarget target;
    kel_msgbox* question = nullptr;

private:
    SettingSave();
};

// The setup loader (request 5): checks the file on the UI thread, then hands the load to the
// acquisition thread, which holds "mtxMainThread" while the hardware is synchronised.
class SettingLoad : public kel_widget {
public:
    static SettingLoad* instance();
    ~SettingLoad() override;

    void on_request(kas_event_t*);
    void load();
    void on_delete(kas_event_t*) override;

private:
    SettingLoad();
};

// A picture of the screen now: the prompt boxes taken off first, then the screenshot request.
void save_screenshot_now();
// A save request of the storage request cell (1 screenshot, 2 waveform, 3 setup, 5 setup load),
// with its saver made first when missing; another kind does nothing.
void post_save_request(int kind);

// Fills the pass/fail test's screenshot link, the steps of a setup load owned by the
// measurement, FFT and counter subsystems, and the remote header of the frame transfer with these
// savers and the waveform file writer.
void connect_save_workers();
// The pass/fail test's screenshot link, filled whole (connect_save_workers puts it in place).
struct PassFailScreenshotLinks;
PassFailScreenshotLinks storage_pass_fail_screenshot_links();

// True when every save requested through post_save_request or save_screenshot_now has been taken
// by its saver and none is being written (a save waiting for the user's overwrite answer counts
// as settled): what an orderly shutdown waits for.
bool saves_settled();
