#include "ui/10_3_inch/pass_fail/kel_passfail_files.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "plugins/pass_fail/PassFailControl.h"
#include "data/language/PromptManager.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_label_box.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/pass_fail/kel_passfail_set.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "platform/runSystemCMD.h"
#include "core/utils/system_info_control.h"
#include "usr_lib/window_services.h"

namespace {
constexpr uint32_t kTemplateFileType = 0x2000000;
constexpr int kPromptLoadFail = 72, kPromptSaveFail = 67, kPromptSpaceFull = 68, kPromptPath = 78;
constexpr int kDialogFileSaveTo = 40;
constexpr const char* kDefaultLoadPath = "Local:/wave/temple001.tmp";
constexpr const char* kDefaultSavePath = "Local:/wave";

template <class W>
std::vector<W*>& list() {
    static std::vector<W*> v;
    return v;
}
template <class W>
void forget(W* w) {
    auto& v = list<W>();
    v.erase(std::remove(v.begin(), v.end(), w), v.end());
}
void prompt(int id) { show_prompt_default(id); }
void open_help() {
    if (const auto& open = get_help_services().open_help)
        open("PASS");
}
// The settings cells hold 256-byte texts.
std::string padded(const std::string& s) { return s.substr(0, PassFailModel::kTextSize - 1); }
} // namespace

bool passfail_name_ok(const char* name) {
    if (!name || !*name)
        return false;
    const std::string n(name);
    return n.find('/') == std::string::npos && n.find("..") == std::string::npos;
}

// ---- load ----

const std::vector<kel_passfail_load*>& kel_passfail_load::open_windows() { return list<kel_passfail_load>(); }

kel_passfail_load::kel_passfail_load(kel_obj* parent) : kel_window(parent, 36, "PASS_LOAD", true, true, true) {
    set_size(550, 140);
    if (obj)
        lv_obj_center(obj);
    set_exclude(5, false);
    set_outside_close(true);
    enable_title_drag();
    list<kel_passfail_load>().push_back(this);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    path_box = new kel_path_box(bg, row_text(0), 300, kTemplateFileType, 0);
    path_box->set_pos(10, 20);
    path_box->set_edit_mode(0);
    path_box->set_text(kDefaultLoadPath);
    path_box->update_layout();
    load_btn = new kel_btn(bg);
    load_btn->set_text(row_text(2));
    load_btn->set_pos((int16_t)(path_box->get_x2() + 20), path_box->get_y());
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_passfail_load::on_load);
}

kel_passfail_load::~kel_passfail_load() { forget(this); }

void kel_passfail_load::on_close() {
    forget(this);
    toggle_passfail_set();
}

void kel_passfail_load::on_help() { open_help(); }

void kel_passfail_load::on_load(kas_event_t*) {
    const std::string path = path_box->get_edit_text();
    if (load_template_file(path.c_str()) < 0)
        return; // the file layer has shown why
    PassFailControl* c = PassFailControl::instance();
    if (!c) {
        prompt(kPromptLoadFail);
        return;
    }
    c->set_load_name(padded(path).c_str());
    toggle_passfail_set();
}

// ---- save ----

const std::vector<kel_passfail_save*>& kel_passfail_save::open_windows() { return list<kel_passfail_save>(); }

kel_passfail_save::kel_passfail_save(kel_obj* parent) : kel_window(parent, 36, "PASS_SAVE", true, true, true) {
    set_size(500, 260);
    if (obj)
        lv_obj_center(obj);
    set_exclude(5, false);
    set_outside_close(true);
    enable_title_drag();
    list<kel_passfail_save>().push_back(this);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    path_box = new kel_path_box(bg, row_text(0), 300, kTemplateFileType, 0);
    path_box->set_pos(10, 20);
    path_box->set_edit_mode(1);
    path_box->add_event(get_event_update(), this, &kel_passfail_save::reload_texts);
    path_box->update_layout();
    name_box = new kel_label_box(bg, row_text(1), 300, 0);
    name_box->set_pos(10, (int16_t)(path_box->get_y2() + 20));
    name_box->update_layout();
    save_btn = new kel_btn(bg);
    save_btn->set_text(row_text(2));
    save_btn->set_pos(150, (int16_t)(name_box->get_y2() + 20));
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_passfail_save::on_save);
    save_btn->update_layout();
    cancel_btn = new kel_btn(bg);
    cancel_btn->set_text(row_text(3));
    cancel_btn->set_pos((int16_t)(save_btn->get_x2() + 50), save_btn->get_y());
    cancel_btn->add_event(LV_EVENT_CLICKED, this, &kel_passfail_save::on_cancel);
    if (PassFailControl* c = PassFailControl::instance())
        c->bind(PfCell::save_path, path_box);
    reload_texts();
}

kel_passfail_save::~kel_passfail_save() { forget(this); }

void kel_passfail_save::reload_texts(kas_event_t*) {
    PassFailControl* c = PassFailControl::instance();
    char text[PassFailModel::kTextSize] = {};
    path_box->set_text(c && c->get_save_path(text) && *text ? text : kDefaultSavePath);
    std::memset(text, 0, sizeof text);
    const char* fallback = get_default_file_name();
    name_box->set_text(c && c->get_save_name(text) && *text ? text : fallback ? fallback : "");
}

void kel_passfail_save::on_close() {
    forget(this);
    toggle_passfail_set();
}

void kel_passfail_save::on_help() { open_help(); }

void kel_passfail_save::on_cancel(kas_event_t*) { toggle_passfail_set(); }

void kel_passfail_save::on_save(kas_event_t*) {
    PassFailControl* c = PassFailControl::instance();
    if (!c)
        return;
    const std::string shown = path_box->get_path();
    const std::string real = path_box->get_edit_text();
    const std::string name = name_box->get_text() ? name_box->get_text() : "";
    c->set_save_path(padded(shown).c_str());
    c->set_save_name(padded(name).c_str());
    // A typed name must name a file inside the chosen folder.
    if (real.empty() || !passfail_name_ok(name.c_str())) {
        prompt(kPromptPath);
        toggle_passfail_set();
        return;
    }
    const std::string file = real + "/" + name + ".tmp";
    PassFailTemplateRecord record{};
    c->export_template(&record);
    char suffix[32] = {};
    switch (write_template_file(file.c_str(), &record, suffix)) {
    case 0: {
        const std::string text = get_dialog_content(kDialogFileSaveTo) + " " + shown + "/" + name + suffix;
        show_prompt_text(text.c_str(), 2, 6, 5);
        std::string out;
        for (int i = 0; i < 2; ++i)
            runSystemCMD::runArgv({"sync"}, out, 10000);
        break;
    }
    case 2: prompt(kPromptPath); break;
    case -2: prompt(kPromptSpaceFull); break;
    default: prompt(kPromptSaveFail); break;
    }
    toggle_passfail_set();
}
