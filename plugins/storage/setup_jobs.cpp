#include "plugins/storage/setup_jobs.h"

#include <cerrno>
#include <cstdio>

#include "core/hardware/HW_TaskManager.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "data/language/dialog_content.h"
#include "plugins/storage/kel_file_system.h"
#include "core/hardware/kel_interface_hw_sync.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/storage/storage.h"
#include "data/sys_param/sys_param.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"
#include "data/language/utility_basic_control.h"

namespace {

constexpr int kTextSaveTo = 40;
constexpr int kTextSpaceFull = 45;

void prompt(int id) { show_prompt_default(id); }
void prompt_text(const std::string& s) { show_prompt_text(s.c_str(), 2, 6, 5); }

void run(const std::function<void()>& step) {
    if (step)
        step();
}

// The export maps instrument paths itself and limits their length: hand it the folder below
// the runtime root.
std::string instrument_dir(const std::string& real) {
    const std::string& root = osc::sys_root();
    if (!root.empty() && real.compare(0, root.size(), root) == 0)
        return real.substr(root.size());
    return real;
}

} // namespace

setup_load_steps& get_setup_load_steps() {
    static setup_load_steps s;
    return s;
}

int prepare_setup_target(SaveTarget& t, const std::string& previous_final) {
    auto& sc = kel_storage_control::instance();
    char path[256] = "", name[256] = "";
    sc.get_setting_save_path(path, sizeof path);
    sc.get_setting_save_name(name, sizeof name);
    const int rule = sc.get_setting_name_suffix();
    const int r = prepare_save_target(t, path, name, kSetupExt, rule);
    if (r == 0 && rule > 2 && !previous_final.empty())
        t.final_name = previous_final;
    return r;
}

int write_setup(const SaveTarget& t) {
    const std::string msg = get_dialog_content(kTextSaveTo) + " " + join_path(t.display_dir, t.final_name);
    // The setup is written to the temporary file of the write path and replaces the name only
    // when whole: a kill or a full medium leaves the old setup (or none) under the name.
    const std::string staged = osc::staged_path_for(t.full_path());
    const std::size_t slash = staged.find_last_of('/');
    int r = slash == std::string::npos ? -1
                                       : export_data_file(instrument_dir(staged.substr(0, slash)).c_str(),
                                                          staged.substr(slash + 1).c_str());
    if (r == 0) {
        const int err = osc::commit_staged(t.full_path());
        r = err == 0 ? 0 : err == ENOSPC || err == EDQUOT ? 2 : -1;
    } else {
        osc::discard_staged(t.full_path());
    }
    if (r != 0)
        note_save_failure();
    if (r == 0) {
        prompt_text(msg);
    } else if (r == 2) {
        prompt_text(get_dialog_content(kTextSpaceFull));
    } else {
        prompt(kPromptSaveFail);
    }
    return r;
}

std::string setup_load_path() {
    char shown[256] = "";
    kel_storage_control::instance().get_setting_load_file(shown, sizeof shown);
    const std::string real = display_path_to_real(shown);
    if (real.empty() || !FileSystem::file_exists(real)) {
        prompt(kPromptFileMissing);
        return std::string();
    }
    return real;
}

int import_setup(const std::string& path) {
    // The whole content is checked before any of it applies: a refused setup changes nothing,
    // not even the measurement items shown.
    const int checked = check_data_file(path.c_str());
    if (checked != 0)
        return checked;
    setup_load_steps& s = get_setup_load_steps();
    run(s.clear_meas_items);
    const int imported = import_data_file(path.c_str(), true);
    // The steps rebuild from the cells, loaded or (a file changed since the check) untouched.
    if (YControl* y = get_y_controller())
        y->reapply_channel_active();
    run(s.reapply_fft);
    run(s.reapply_meas_indicator);
    run(s.update_counter_precision);
    hw_push_command(kHwCmdAll);
    auto& basic = utility_basic_control::instance();
    basic.set_language(basic.get_language());
    return imported;
}

int load_setup_file(const std::string& real) {
    const int imported = import_setup(real);
    if (imported > 0)
        std::printf("setup %s: %d values not valid, nothing loaded\n", real.c_str(), imported);
    prompt(imported == 0 ? kPromptLoadDone : kPromptLoadFail);
    sync_all_hw_objects();
    return imported == 0 ? 0 : kPromptLoadFail;
}
