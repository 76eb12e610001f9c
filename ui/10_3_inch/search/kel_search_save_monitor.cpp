#include "ui/10_3_inch/search/kel_search_save_monitor.h"

#include "data/language/dialog_content.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_msgbox.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/search/kel_search_control.h"
#include "base/long_task.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"

namespace {
constexpr int kTitleText = 78; // "DIALOG_CONTENT_WAVE_SAVE"
constexpr int kBodyText = 84;  // "DIALOG_CONTENT_FILE_SAVE"
constexpr const char* kTaskName = "search_save_task";
kel_search_control* control() { return kel_search_control::instance(); }
} // namespace

std::function<bool(const std::string&, long_task_item)>& search_save_add_task() {
    static std::function<bool(const std::string&, long_task_item)> f =
        [](const std::string& name, long_task_item task) {
            return long_task::get_instance().add_task(name, std::move(task));
        };
    return f;
}

kel_search_save_monitor::kel_search_save_monitor() : kel_widget(gScreen()) {
    set_hidden(true);
    if (kel_search_control* c = control())
        c->bind_search_save_flag(this);
    add_event(get_event_update(), this, &kel_search_save_monitor::cb_update);
}

kel_search_save_monitor::~kel_search_save_monitor() { pending.cancel(); }

void kel_search_save_monitor::on_flag_update() {
    kel_search_control* c = control();
    const bool raised = c && c->get_search_save_flag() != 0;
    if (raised && !busy) {
        busy = true;
        task_register();
    }
    if (raised)
        return;
    if (busy_box) {
        kel_msgbox* b = busy_box;
        busy_box = nullptr;
        b->close();
    }
    busy = false;
}

void kel_search_save_monitor::task_register() {
    const std::string title = get_dialog_content(kTitleText);
    const std::string text = get_dialog_content(kBodyText);
    busy_box = new kel_msgbox(gScreen(), title.c_str(), text.c_str(), 0, 0);
    busy_box->hide_help_btn();
    busy_box->add_event(LV_EVENT_DELETE, this, &kel_search_save_monitor::cb_box_delete);
    long_task_item item;
    item.run = &kel_search_save_monitor::save_handler;
    auto& add = search_save_add_task();
    if (add && add(kTaskName, std::move(item)))
        return;
    // Refused: the flag stays up and the next notification tries again.
    if (busy_box) {
        kel_msgbox* b = busy_box;
        busy_box = nullptr;
        b->close();
    }
    busy = false;
}

void kel_search_save_monitor::save_handler(std::atomic<bool>*) {
    kel_search_control* c = control();
    if (!c)
        return;
    c->save_search_list();
    named_lock l(mtx_lvgl, "mtx_lvgl", "search_save_task");
    c->set_search_save_flag(0, true);
}
