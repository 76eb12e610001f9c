#include "ui/10_3_inch/utility/kel_system_upgrade.h"

#include <string>

#include "board/api/HotplugCheck.h"
#include "data/language/PromptManager.h"
#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_cycle_bar.h"
#include "widgets/kel_file_box.h"
#include "plugins/storage/kel_file_system.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_msgbox.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/storage/storage.h"
#include "core/utils/system_info_control.h"
#include "plugins/app_upgrade/upgrade_core.h"
#include "plugins/utility/upgrade_model.h"
#include "board/api/utility_network_control.h"

namespace {

constexpr std::uint32_t kIpkType = 0x80;
constexpr int kPromptSuccess = 20, kPromptSameVersion = 21, kPromptFailed = 70, kPromptNoNetwork = 81,
              kPromptNoPackage = 82, kPromptLatest = 91;
// Packages shown by the version rows, top to bottom.
constexpr int kRowPackage[kel_system_upgrade::kRows] = {0, 6, 2, 3, 4, 5};

void prompt(int id) { show_prompt_default(id); }

std::string dialog(const char* key) { return get_dialog_content_by_key(key); }

upgrade_model* model() { return get_upgrade_model(); }

// A button as wide as its label needs (its picture stretched), the label centred on it.
void fit_to_label(kel_btn* b) {
    const int16_t need = (int16_t)(b->get_text_width() + 20);
    if (need > b->get_width())
        b->set_img_width(need);
    if (b->get_label())
        b->get_label()->center();
}

} // namespace

kel_system_upgrade::kel_system_upgrade(kel_obj* parent) : kel_utility(parent, "SYSTEM_UPDATE", 480, 600) {
    build();
    fill_versions();
    fill_package_list();
    if (upgrade_model* m = model()) {
        for (int k = 0; k < upgrade_model::kKinds; ++k)
            m->bind_upgrade_state(k, this);
        m->bind_end_flag(this);
    }
    add_event(get_event_update(), this, &kel_system_upgrade::cb_update);
}

kel_system_upgrade::~kel_system_upgrade() {
    if (question) {
        kel_msgbox* q = question;
        question = nullptr;
        q->close();
    }
}

void kel_system_upgrade::build() {
    const int n = entry_choices(0);
    file_box = new kel_file_box(this, entry_text(0), n, item_texts, kIpkType, 0, 300);
    file_box->set_pos(30, 50);
    const char* empty[] = {""};
    file_box->set_options(empty, 1);
    HotplugCheck::instance().bind(HotplugCheck::UDISK, file_box);
    file_box->add_event(get_event_update(), this, &kel_system_upgrade::cb_disk_update);
    file_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_system_upgrade::cb_file_changed);

    local_btn = new kel_btn(this);
    local_btn->set_text(entry_text(1));
    fit_to_label(local_btn);
    local_btn->set_pos(file_box->get_x(), (int16_t)(utility_bottom_of(file_box) + 20));
    local_btn->add_event(LV_EVENT_CLICKED, this, &kel_system_upgrade::cb_local);

    online_btn = new kel_btn(this);
    online_btn->set_text(entry_text(2));
    fit_to_label(online_btn);
    online_btn->set_pos((int16_t)(utility_right_of(local_btn) + 20), local_btn->get_y());
    online_btn->add_event(LV_EVENT_CLICKED, this, &kel_system_upgrade::cb_online);
    const system_info_control* info = get_system_info_control();
    if (info && info->is_oem())
        online_btn->set_hidden(true);

    refresh_btn = new kel_btn(this);
    refresh_btn->set_text(entry_text(3));
    fit_to_label(refresh_btn);
    refresh_btn->set_pos((int16_t)(utility_right_of(online_btn) + 20), local_btn->get_y());
    refresh_btn->add_event(LV_EVENT_CLICKED, this, &kel_system_upgrade::cb_refresh);

    for (int i = 0; i < kRows; ++i) {
        row_titles[i] = new kel_label(this, 16, entry_text(4 + i));
        row_values[i] = new kel_label(this, 16, "");
    }
    place_rows();
}

// The power board's row is never shown: the rows below it close up.
void kel_system_upgrade::place_rows() {
    int16_t y = (int16_t)(utility_bottom_of(local_btn) + 20);
    for (int i = 0; i < kRows; ++i) {
        const bool shown = i != kHiddenRow;
        row_titles[i]->set_hidden(!shown);
        row_values[i]->set_hidden(!shown);
        row_titles[i]->set_pos(local_btn->get_x(), y);
        row_values[i]->set_pos(200, y);
        if (shown)
            y = (int16_t)(utility_bottom_of(row_titles[i]) + 20);
    }
}

void kel_system_upgrade::fill_versions() {
    upgrade_core engine;
    for (int i = 0; i < kRows; ++i) {
        const std::string v = engine.get_installed_version(kRowPackage[i]);
        row_values[i]->set_text(v == "ERROR" ? "" : v.c_str());
    }
    place_rows();
}

void kel_system_upgrade::fill_package_list() {
    if (upgrade_model* m = model())
        m->refresh_package_list();
    kel_storage_control& s = kel_storage_control::instance();
    const int n = s.get_upgrade_file_cnt();
    const int id = s.get_upgrade_file_id();
    options.clear();
    int selected = 0;
    if (n > 0) {
        for (int i = 0; i < n; ++i) {
            char text[upgrade_model::kPathSize + 1] = {};
            s.get_upgrade_file((std::uint8_t)i, text, sizeof text);
            options.emplace_back(text);
        }
        selected = id < n ? id : 0;
    } else {
        entry_choices(0);
        options.emplace_back(item_texts[0]);
    }
    file_box->set_paths(options);
    file_box->set_selected(selected);
}

kel_msgbox* kel_system_upgrade::open_question() {
    if (question)
        question->close();
    question = new kel_msgbox(gScreen(), dialog("DIALOG_CONTENT_UPGRADE").c_str(),
                              dialog("DIALOG_CONTENT_UPGRADE_PROMPT").c_str(), 3, 3);
    question->add_event(LV_EVENT_DELETE, this, &kel_system_upgrade::cb_question_deleted);
    return question;
}

void kel_system_upgrade::local_upgrade() {
    const std::string t = file_box->get_text();
    if (t.empty() || FileSystem::get_file_type(t) != (std::int32_t)kIpkType) {
        prompt(kPromptNoPackage);
        return;
    }
    open_question()->add_event(LV_EVENT_READY, this, &kel_system_upgrade::cb_local_ready);
}

void kel_system_upgrade::cb_local_ready(kas_event_t*) {
    upgrade_kind = 0;
    // The package installed is the one shown now, not whatever the last scan found first.
    const std::string shown = display_path_to_real(file_box->get_text());
    if (question) {
        kel_msgbox* q = question;
        question = nullptr;
        q->close();
    }
    upgrade_model* m = model();
    if (!m)
        return;
    m->set_upgrade_file_path(shown.c_str(), (unsigned)shown.size(), false);
    m->request_upgrade(upgrade_model::kLocal);
}

void kel_system_upgrade::online_upgrade() {
    open_question()->add_event(LV_EVENT_READY, this, &kel_system_upgrade::cb_online_ready);
}

void kel_system_upgrade::cb_online_ready(kas_event_t*) {
    if (utility_network_control::instance().get_network_status() == 0) {
        prompt(kPromptNoNetwork);
        return;
    }
    upgrade_model* m = model();
    if (!m)
        return;
    if (m->is_latest_version()) {
        prompt(kPromptLatest);
        if (question) {
            kel_msgbox* q = question;
            question = nullptr;
            q->close();
        }
        return;
    }
    upgrade_kind = 1;
    if (question) {
        kel_msgbox* q = question;
        question = nullptr;
        q->close();
    }
    m->request_upgrade(upgrade_model::kOnline);
    show_busy();
    m->bind_end_flag(busy);
    busy->add_event(get_event_update(), this, &kel_system_upgrade::cb_busy_end);
}

void kel_system_upgrade::show_busy() {
    const bool fresh = open_cycle_bar() == nullptr;
    // A local upgrade is no online one: its busy box says not to power off meanwhile.
    const char* text = upgrade_kind == 1 ? "DIALOG_CONTENT_UPGRADE_ONLINE" : "DIALOG_CONTENT_UPGRADE_PROMPT";
    busy = create_cycle_bar(gScreen(), dialog("DIALOG_CONTENT_UPGRADE").c_str(), dialog(text).c_str(), 0);
    if (fresh && busy)
        busy->add_event(LV_EVENT_DELETE, this, &kel_system_upgrade::cb_busy_deleted);
}

void kel_system_upgrade::close_busy() {
    kel_cycle_bar* b = busy ? busy : open_cycle_bar();
    busy = nullptr;
    if (b)
        b->close();
}

void kel_system_upgrade::on_progress() {
    upgrade_model* m = model();
    if (!m)
        return;
    if (upgrade_kind == 1) {
        if (m->get_upgrade_state(upgrade_model::kKindAll) != 0) {
            prompt(kPromptFailed);
            return;
        }
        fill_versions();
        prompt(kPromptSuccess);
        m->clean_cache();
        m->reboot();
        return;
    }
    for (int k = 0; k < upgrade_model::kKinds; ++k) {
        bool finished = false;
        const int state = m->get_upgrade_state(k);
        if (state == upgrade_model::kInstalling) {
            show_busy();
        } else if (state == upgrade_model::kFinished) {
            finished = true;
            m->set_upgrade_state(k, upgrade_model::kIdle, false);
            close_busy();
        }
        if (!finished)
            continue;
        switch (m->get_upgrade_result(k)) {
        case upgrade_model::kDone:
            prompt(kPromptSuccess);
            fill_versions();
            m->reboot();
            break;
        case upgrade_model::kSameVersion:
            prompt(kPromptSameVersion);
            break;
        case upgrade_model::kFailed:
        case upgrade_model::kCommandFailed:
        case upgrade_model::kFlashFailed:
            prompt(kPromptFailed);
            break;
        default:
            break;
        }
    }
}

void kel_system_upgrade::cb_file_changed(kas_event_t*) {
    if (upgrade_model* m = model()) {
        const std::string real = display_path_to_real(file_box->get_text());
        m->set_upgrade_file_path(real.c_str(), (unsigned)real.size(), false);
    }
}
void kel_system_upgrade::cb_disk_update(kas_event_t*) { fill_package_list(); }
void kel_system_upgrade::cb_local(kas_event_t*) { local_upgrade(); }
void kel_system_upgrade::cb_online(kas_event_t*) { online_upgrade(); }
void kel_system_upgrade::cb_refresh(kas_event_t*) {
    fill_versions();
    fill_package_list();
}
void kel_system_upgrade::cb_question_deleted(kas_event_t*) { question = nullptr; }
void kel_system_upgrade::cb_update(kas_event_t*) { on_progress(); }
void kel_system_upgrade::cb_busy_end(kas_event_t*) { close_busy(); }
void kel_system_upgrade::cb_busy_deleted(kas_event_t*) { busy = nullptr; }
