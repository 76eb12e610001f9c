// The upgrade screen and its log.
#include "boot_updater/src/ui/src/main_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "boot_updater/src/ui/src/lvglPopup.h"
#include "boot_updater/src/ui/src/updater_texts.h"
#include "plugins/app_upgrade/upgrade_core.h"

namespace {
main_win_obj main_obj;
lv_style_t style_box;
lv_obj_t* m_lottie = nullptr;
uint8_t lottie_buf[300 * 300 * 4];

constexpr const char* kBackground = "/update/update_bg_image.bmp";
constexpr const char* kBusyAnimation = "/update/load.json";
constexpr size_t kLogLineMax = 256;
// Layout of the 1024 x 600 screen: the two boxes under the button end this far above the
// screen's bottom edge.
constexpr lv_coord_t kBottomMargin = 12;

std::function<void()> g_after_reboot;

struct VersionRow {
    int id;
    const char* label;
};
constexpr VersionRow kVersionRows[] = {
    {KAE_IPK_APP, "app"},           {KAE_IPK_KERNEL, "kernel"},         {KAE_IPK_KEYBOARD, "keyboard"},
    {KAE_IPK_POWERBOARD, "powerboard"}, {KAE_IPK_FILESYSTEM, "filesystem"}, {KAE_IPK_ALL, "ipk_all"},
};

// ---- progress --------------------------------------------------------------------------------

// The latest step, handed to the UI thread; one asynchronous call at a time carries it.
std::mutex progress_mtx;
std::string progress_text;
int progress_percent = -1;
bool progress_queued = false;

void apply_progress(void*) {
    std::string text;
    int percent;
    {
        std::lock_guard<std::mutex> g(progress_mtx);
        text = progress_text;
        percent = progress_percent;
        progress_queued = false;
    }
    if (main_obj.progress_label) {
        lv_label_set_text(main_obj.progress_label, text.c_str());
        if (text.empty())
            lv_obj_add_flag(main_obj.progress_label, LV_OBJ_FLAG_HIDDEN);
        else
            lv_obj_remove_flag(main_obj.progress_label, LV_OBJ_FLAG_HIDDEN);
    }
    if (main_obj.progress_bar) {
        if (percent < 0) {
            lv_obj_add_flag(main_obj.progress_bar, LV_OBJ_FLAG_HIDDEN);
        } else {
            lv_obj_remove_flag(main_obj.progress_bar, LV_OBJ_FLAG_HIDDEN);
            lv_bar_set_value(main_obj.progress_bar, percent, LV_ANIM_OFF);
        }
    }
}

// ---- screen log -----------------------------------------------------------------------------

struct async_text_update_t {
    char* text;
    lv_obj_t* spangroup;
    lv_obj_t* container;
};

// Lines written before the log window exists, kept until it does (guarded by the toolkit lock).
std::deque<std::string>& early_lines() {
    static std::deque<std::string> q;
    return q;
}

void append_and_scroll(lv_obj_t* spangroup, lv_obj_t* container, const char* text) {
    add_text_to_spangroup(spangroup, text);
    if (container) {
        lv_obj_update_layout(container);
        lv_obj_scroll_to_y(container, lv_obj_get_scroll_y(container) + lv_obj_get_scroll_bottom(container), LV_ANIM_ON);
    }
}

void async_update_spangroup_cb(void* p) {
    auto* rec = static_cast<async_text_update_t*>(p);
    if (rec->spangroup && lv_obj_is_valid(rec->spangroup))
        append_and_scroll(rec->spangroup, rec->container, rec->text);
    std::free(rec->text);
    std::free(rec);
}

// ---- upgrade button --------------------------------------------------------------------------

void set_button_enabled(bool enabled) {
    if (!main_obj.button)
        return;
    if (enabled) {
        lv_obj_remove_state(main_obj.button, LV_STATE_DISABLED);
        lv_obj_add_flag(main_obj.button, LV_OBJ_FLAG_CLICKABLE);
    } else {
        lv_obj_add_state(main_obj.button, LV_STATE_DISABLED);
        lv_obj_remove_flag(main_obj.button, LV_OBJ_FLAG_CLICKABLE);
    }
}

void update_ui_cb(void* p) {
    std::unique_ptr<syscall_mgr::SyscallResult<void>> rec(static_cast<syscall_mgr::SyscallResult<void>*>(p));
    // An install that failed with an exception shows the failure too, so the screen never
    // stays in the installing state.
    const bool ok = rec->status == syscall_mgr::Status::SUCCESS && main_obj.upgread_status == 0;
    LvglPopup* shown = ok ? main_obj.popup : main_obj.popup_error;
    if (!ok && main_obj.popup_error)
        main_obj.popup_error->setContent(failure_text(main_obj.upgread_status));
    // The console tells the result as the popup does.
    std::printf("%s\n", ok ? updater_text(UpdaterText::success) : failure_text(main_obj.upgread_status));
    std::fflush(stdout);
    if (shown)
        shown->show(true);
    set_button_enabled(true);
    lv_set_lottie_visible(false);
    show_progress(updater_text(ok ? UpdaterText::step_successful : UpdaterText::step_failed), -1);
    // What is installed now (a failed flashing took its package out again).
    fill_version_window();
}

} // namespace

void upgrade_result_cb(const syscall_mgr::SyscallResult<int>& result) {
    // Only a call that failed is reported as an error. A call that ran tells the install's own
    // result: the call's success is not the install's.
    if (result.isSuccess()) {
        std::printf("upgrade call ended: install result %d\n", result.value);
    } else {
        std::printf("error!!!%s\n", result.message.c_str());
        main_obj.upgread_status = 255;
    }
    std::fflush(stdout);
    auto* rec = new syscall_mgr::SyscallResult<void>(result.status, result.message);
    lv_lock();
    if (lv_async_call(update_ui_cb, rec) != LV_RES_OK)
        delete rec;
    lv_unlock();
}

namespace {
void bt_event_handler(lv_event_t*) {
    char selected[512] = {0};
    if (main_obj.roller)
        lv_roller_get_selected_str(main_obj.roller, selected, sizeof selected);
    const char* slash = std::strrchr(selected, '/');
    show_progress(std::string(updater_text(UpdaterText::installing)) + " " + (slash ? slash + 1 : selected), -1);
    lv_set_lottie_visible(true);
    set_button_enabled(false);
    syscall_mgr::SyscallOptions options;
    options.timeoutMs = 180000;
    options.bindToCore = true;
    options.preferredCore = -1;
    options.highPriority = true;
    options.setCompletionCallback<int>(upgrade_result_cb);
    (void)syscall_mgr::SyscallManager::getInstance().executeAsync(longSystemCall, options, 42, "not sync call");
    LV_LOG_USER("bt_event_handler\n");
}

void event_handler(lv_event_t* e) {
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    char buf[32];
    lv_roller_get_selected_str(lv_event_get_target_obj(e), buf, sizeof buf);
    LV_LOG_USER("Selected month: %s\n", buf);
}

// ---- building ------------------------------------------------------------------------------

void set_main_win_bg(lv_obj_t* tile) {
    static lv_style_t style_bg;
    lv_style_init(&style_bg);
    lv_style_set_bg_image_src(&style_bg, kBackground);
    lv_obj_add_style(tile, &style_bg, 0);
}

void init_button(lv_obj_t* tile, lv_obj_t* roller) {
    lv_obj_t* btn = lv_button_create(tile);
    lv_obj_t* label = lv_label_create(btn);
    lv_label_set_text(label, updater_text(UpdaterText::upgrades));
    lv_obj_center(label);
    lv_obj_align_to(btn, roller, LV_ALIGN_OUT_BOTTOM_MID, 0, 20);
    lv_obj_add_event_cb(btn, bt_event_handler, LV_EVENT_CLICKED, nullptr);
    main_obj.button = btn;
}

// The two boxes below the button: as high as the roller and moved down by the roller's height
// plus 90 px, but never past the screen's bottom edge (the whole box stays in sight).
lv_coord_t box_offset(lv_obj_t* tile, lv_obj_t* roller) {
    lv_coord_t h = lv_obj_get_height(roller);
    lv_coord_t centre = (lv_coord_t)(lv_obj_get_y(roller) + h / 2);
    lv_coord_t lowest = (lv_coord_t)(lv_obj_get_height(tile) - kBottomMargin - h / 2 - h % 2);
    return (lv_coord_t)(std::min<int>(centre + h + 90, lowest) - centre);
}

lv_obj_t* create_version_window(lv_obj_t* tile, lv_obj_t* roller) {
    lv_coord_t w = (lv_coord_t)(lv_obj_get_width(roller) * 48 / 100), h = lv_obj_get_height(roller);
    lv_obj_t* win = lv_obj_create(tile);
    lv_obj_set_size(win, w, h);
    lv_obj_align_to(win, roller, LV_ALIGN_LEFT_MID, -20, box_offset(tile, roller));
    lv_obj_add_style(win, &style_box, 0);
    // Six lines of versions fit without scrolling.
    lv_obj_set_style_pad_ver(win, 6, 0);
    lv_obj_set_style_pad_row(win, 1, 0);
    lv_obj_set_flex_flow(win, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_flex_align(win, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
    return win;
}

lv_obj_t* create_span_window(lv_obj_t* tile, lv_obj_t* roller) {
    lv_coord_t w = (lv_coord_t)(lv_obj_get_width(roller) * 48 / 100), h = lv_obj_get_height(roller);
    lv_obj_t* box = lv_obj_create(tile);
    lv_obj_set_size(box, w, h);
    lv_obj_add_style(box, &style_box, 0);
    lv_obj_set_scrollbar_mode(box, LV_SCROLLBAR_MODE_OFF);
    lv_obj_set_scroll_dir(box, LV_DIR_VER);
    lv_obj_align_to(box, roller, LV_ALIGN_RIGHT_MID, 20, box_offset(tile, roller));
    lv_obj_t* spans = lv_spangroup_create(box);
    lv_obj_set_size(spans, w, h);
    // The lines wrap inside the box's content area (its padding and border taken off), 10 px
    // short of its right side.
    lv_obj_update_layout(box);
    lv_obj_set_width(spans, (lv_coord_t)(lv_obj_get_content_width(box) - 10));
    lv_spangroup_set_mode(spans, LV_SPAN_MODE_BREAK);
    return spans;
}

LvglPopup* make_popup(lv_obj_t* tile, const char* content, int w, int h, std::function<void(lv_event_t*)> cb) {
    auto* p = new LvglPopup(tile); // lives for the process
    p->setTitle(" ")
        .setContent(content)
        .setButtonText(updater_text(UpdaterText::ok))
        .setButtonCallback(std::move(cb))
        .setSize(w, h);
    p->hide(true);
    return p;
}
} // namespace

main_win_obj* get_main_win_obj() {
    return &main_obj;
}

lv_span_t* add_text_to_spangroup(lv_obj_t* spangroup, const char* text) {
    lv_span_t* span = lv_spangroup_new_span(spangroup);
    if (span)
        lv_span_set_text(span, text);
    return span;
}

void printf_to_spangroup(const char* format, ...) {
    char buf[kLogLineMax];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    lv_lock();
    if (!main_obj.spangroup) {
        early_lines().emplace_back(buf);
        lv_unlock();
        return;
    }
    auto* rec = static_cast<async_text_update_t*>(std::malloc(sizeof(async_text_update_t)));
    char* copy = rec ? strdup(buf) : nullptr;
    if (!rec || !copy) {
        std::free(rec);
        lv_unlock();
        return;
    }
    rec->text = copy;
    rec->spangroup = main_obj.spangroup;
    rec->container = lv_obj_get_parent(main_obj.spangroup);
    if (lv_async_call(async_update_spangroup_cb, rec) != LV_RES_OK) {
        std::free(rec->text);
        std::free(rec);
    }
    lv_unlock();
}

void screen_log_discard_held() {
    lv_lock();
    early_lines().clear();
    lv_unlock();
}

void update_roller_options(lv_obj_t* roller, const char* options) {
    lv_roller_set_options(roller, options, LV_ROLLER_MODE_NORMAL);
    lv_roller_set_selected(roller, 2, LV_ANIM_OFF);
}

lv_obj_t* add_label_to_flex(lv_obj_t* window, const char* text) {
    lv_obj_t* label = lv_label_create(window);
    lv_label_set_text(label, text);
    return label;
}

const char* failure_text(uint8_t status) {
    switch (status) {
    case upgrade_core::EXIST: return updater_text(UpdaterText::failure_same_version);
    case upgrade_core::ERROR: return updater_text(UpdaterText::failure_damaged);
    case upgrade_core::TIMEROUT: return updater_text(UpdaterText::failure_timeout);
    case upgrade_core::FLASH_FAILED: return updater_text(UpdaterText::failure_flash);
    case 255: return updater_text(UpdaterText::failure_nothing_selected);
    default: return updater_text(UpdaterText::failure);
    }
}

void fill_version_window() {
    if (!main_obj.win)
        return;
    lv_obj_clean(main_obj.win);
    upgrade_core core;
    // One read of the installed list for every row: its lines reach the console once.
    core.update_install_list();
    for (const VersionRow& row : kVersionRows) {
        std::string version = core.listed_installed_version(row.id);
        std::string line = std::string(row.label) + ": " + (version == "ERROR" ? updater_text(UpdaterText::uninstalled) : version);
        add_label_to_flex(main_obj.win, line.c_str());
    }
}

void show_progress(const std::string& text, int percent) {
    lv_lock();
    bool queue;
    {
        std::lock_guard<std::mutex> g(progress_mtx);
        progress_text = text;
        progress_percent = percent;
        queue = !progress_queued;
        progress_queued = true;
    }
    if (queue && lv_async_call(apply_progress, nullptr) != LV_RES_OK) {
        std::lock_guard<std::mutex> g(progress_mtx);
        progress_queued = false;
    }
    lv_unlock();
}

void set_after_reboot(std::function<void()> cb) {
    g_after_reboot = std::move(cb);
}

void lv_example_lottie_2(lv_obj_t* parent) {
    m_lottie = lv_lottie_create(parent);
    lv_lottie_set_buffer(m_lottie, 300, 300, lottie_buf);
    lv_lottie_set_src_file(m_lottie, kBusyAnimation);
    lv_obj_center(m_lottie);
    lv_obj_add_flag(m_lottie, LV_OBJ_FLAG_HIDDEN);
}

void lv_set_lottie_visible(bool visible) {
    if (!m_lottie)
        return;
    if (visible)
        lv_obj_remove_flag(m_lottie, LV_OBJ_FLAG_HIDDEN);
    else
        lv_obj_add_flag(m_lottie, LV_OBJ_FLAG_HIDDEN);
}

lv_obj_t* get_busy_animation() {
    return m_lottie;
}

void completionCallBack(const syscall_mgr::SyscallResult<void>&) {
    lv_set_lottie_visible(false);
}

int longSystemCall(int number, std::string text) {
    std::printf("start long time task: %d, %s\n", number, text.c_str());
    upgrade_core core;
    char path[512] = {0};
    lv_lock();
    if (main_obj.roller) {
        const std::size_t row = lv_roller_get_selected(main_obj.roller);
        if (row < main_obj.packages.size())
            std::snprintf(path, sizeof path, "%s", main_obj.packages[row].c_str());
        else
            lv_roller_get_selected_str(main_obj.roller, path, sizeof path);
    }
    lv_unlock();
    int ret;
    if (path[0] == '\0') {
        ret = -1;
        main_obj.upgread_status = (uint8_t)ret;
    } else {
        ret = core.pakege_local_install(path);
        main_obj.upgread_status = (uint8_t)ret;
        std::printf("local install ret: %d\n", ret);
    }
    std::fflush(stdout);
    return ret;
}

void init_main_window() {
    main_obj = main_win_obj{};
    lv_style_init(&style_box);
    lv_style_set_bg_color(&style_box, lv_color_black());
    lv_style_set_text_color(&style_box, lv_color_white());
    lv_style_set_border_width(&style_box, 2);
    lv_style_set_border_color(&style_box, lv_color_white());
    lv_style_set_border_opa(&style_box, LV_OPA_COVER);
    lv_style_set_radius(&style_box, 10);

    lv_obj_t* tv = lv_tileview_create(lv_screen_active());
    lv_obj_t* tile = lv_tileview_add_tile(tv, 0, 0, LV_DIR_BOTTOM);
    set_main_win_bg(tile);
    lv_obj_update_layout(tv);

    lv_obj_t* roller = lv_roller_create(tile);
    lv_roller_set_options(roller, "", LV_ROLLER_MODE_INFINITE);
    lv_roller_set_visible_row_count(roller, 4);
    lv_obj_center(roller);
    lv_obj_add_event_cb(roller, event_handler, LV_EVENT_ALL, nullptr);
    lv_obj_add_style(roller, &style_box, 0);
    lv_coord_t tile_w = lv_obj_get_width(tile), tile_h = lv_obj_get_height(tile);
    lv_obj_set_size(roller, (lv_coord_t)(tile_w * 60 / 100), (lv_coord_t)(tile_h * 20 / 100));
    lv_obj_align(roller, LV_ALIGN_CENTER, 0, (lv_coord_t)(tile_h / 20));
    lv_obj_update_layout(tile);

    init_button(tile, roller);
    lv_obj_t* win = create_version_window(tile, roller);
    lv_obj_t* spans = create_span_window(tile, roller);

    // The installation's step above the roller, with a bar for the share of an image written.
    lv_obj_t* step = lv_label_create(tile);
    lv_label_set_text(step, "");
    lv_obj_add_style(step, &style_box, 0);
    lv_obj_set_style_bg_opa(step, LV_OPA_COVER, 0);
    lv_obj_set_style_pad_ver(step, 4, 0);
    lv_obj_set_width(step, lv_obj_get_width(roller));
    lv_obj_set_style_text_align(step, LV_TEXT_ALIGN_CENTER, 0);
    // Above the busy animation, which is centred on the screen and reaches over the roller.
    lv_obj_align_to(step, roller, LV_ALIGN_OUT_TOP_MID, 0, -105);
    lv_obj_add_flag(step, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t* bar = lv_bar_create(tile);
    lv_obj_set_size(bar, lv_obj_get_width(roller), 12);
    lv_bar_set_range(bar, 0, 100);
    lv_obj_align_to(bar, roller, LV_ALIGN_OUT_TOP_MID, 0, -88);
    lv_obj_add_flag(bar, LV_OBJ_FLAG_HIDDEN);
    main_obj.progress_label = step;
    main_obj.progress_bar = bar;

    main_obj.main_win = tile;
    main_obj.win = win;
    main_obj.roller = roller;

    main_obj.popup = make_popup(tile, updater_text(UpdaterText::success), 300, 200, [](lv_event_t*) {
        upgrade_core::run_reboot();
        LV_LOG_WARN("runing restart command");
        if (g_after_reboot)
            g_after_reboot();
    });
    main_obj.popup_error = make_popup(tile, updater_text(UpdaterText::failure), 450, 200,
                                      [](lv_event_t*) { LV_LOG_WARN("upgread error!!!!"); });

    // The log window exists now: lines written before it go in first, in their order.
    lv_lock();
    main_obj.spangroup = spans;
    std::deque<std::string> early;
    early.swap(early_lines());
    lv_unlock();
    for (const std::string& line : early)
        printf_to_spangroup("%s", line.c_str());
}
