#include "ui/10_3_inch/utility/kel_factory_restore_dialog_win.h"

#include <mutex>

#include "data/language/LanguageDialogContent.h"
#include "ui/10_3_inch/main_ui/default_setup.h"
#include "data/lvgl_interface/kel_btn.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "usr_lib/window_services.h"

namespace {

std::mutex g_mtx;  // leaf lock: the instance pointer
kel_factory_restore_dialog_win* g_instance = nullptr;

std::string text(const char* key) { return LanguageDialogContent::instance().get_text(key); }

} // namespace

FactoryRestoreLinks& factory_restore_links() {
    static FactoryRestoreLinks l;
    return l;
}

void factory_restore() {
    default_setup(true, true, true);
    if (auto& f = factory_restore_links().reset_web_password)
        f();
    clear_local_storage();
}

kel_factory_restore_dialog_win* kel_factory_restore_dialog_win::instance() {
    std::lock_guard<std::mutex> g(g_mtx);
    return g_instance;
}

bool kel_factory_restore_dialog_win::new_instance() {
    std::lock_guard<std::mutex> g(g_mtx);
    if (g_instance)
        return false;
    g_instance = new kel_factory_restore_dialog_win();
    return true;
}

kel_factory_restore_dialog_win::kel_factory_restore_dialog_win() : kel_dialog_win("恢复出厂", "恢复出厂") {
    const std::string t = text("DIALOG_CONTENT_FACTORY_RESTORE");
    if (!t.empty())
        set_title(t.c_str());
    const std::string m = text("DIALOG_CONTENT_FACTORY_RESTORE_PROMPT");
    if (!m.empty())
        set_message(m);
}

kel_factory_restore_dialog_win::~kel_factory_restore_dialog_win() {
    std::lock_guard<std::mutex> g(g_mtx);
    if (g_instance == this)
        g_instance = nullptr;
}

bool kel_factory_restore_dialog_win::on_confirm() {
    set_ok_hidden(true);
    if (cancel_btn && cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -30);
    factory_restore();
    close();
    return true;
}

bool kel_factory_restore_dialog_win::on_cancel() {
    close();
    return true;
}

void kel_factory_restore_dialog_win::on_help() {
    close();
    if (const auto& f = get_help_services().open_help)
        f("UTLITY");
}
