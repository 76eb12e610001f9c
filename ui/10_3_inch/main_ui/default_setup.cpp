#include "ui/10_3_inch/main_ui/default_setup.h"
#include "platform/command_policy.h"

#include "data/sys_param/sys_param.h"
#include "platform/sys_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

default_setup_main_steps& get_default_setup_main_steps() {
    static default_setup_main_steps s;
    return s;
}

default_setup_power_steps& get_default_setup_power_steps() {
    static default_setup_power_steps s;
    return s;
}

default_setup_utility_steps& get_default_setup_utility_steps() {
    static default_setup_utility_steps s;
    return s;
}

default_setup_factory_steps& get_default_setup_factory_steps() {
    static default_setup_factory_steps s;
    return s;
}

int remove_core_dumps(const std::string& instrument_dir) {
    const std::string dir = osc::sys_path(instrument_dir);
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "core.", 5) != 0)
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // lstat: a link named core.* is not followed to a file elsewhere.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && osc::remove_checked(path))
            removed++;
    }
    ::closedir(d);
    return removed;
}

namespace {
void run(const std::function<void()>& step) {
    if (step)
        step();
}
} // namespace

void default_setup(bool factory, bool end_process, bool leave_factory) {
    const default_setup_main_steps& s = get_default_setup_main_steps();
    const default_setup_power_steps& power = get_default_setup_power_steps();
    const default_setup_utility_steps& utility = get_default_setup_utility_steps();
    const default_setup_factory_steps& f = get_default_setup_factory_steps();
    run(s.reset_bottom_bar_scroll);
    remove_core_dumps(kCoreDumpDir);
    load_default_all(true);
    run(s.open_channel1);
    run(s.clear_meas_items);
    run(s.update_counter_precision);
    run(power.reset_soa_mask);
    run(power.forget_power_setup);
    run(s.place_cursors);
    run(s.reset_fft_channels);
    run(s.reset_pass_fail);
    run(s.power_on_mode_always);
    // The web login password is not reset here: only a factory restore from the front panel
    // resets it.
    run(utility.restore_tunnel_config);
    run(s.set_frp_update);
    run(s.clear_marks);
    run(s.clock_sync_mode_0);
    run(s.reset_timing_analysis);
    run(s.probe_ratio_10);
    run(s.trigger_sources);
    run(s.decode_sources);
    run(s.run_acquisition);
    run(s.hw_sync_all);
    if (factory)
        run(f.remove_factory_app);
    // The defaults reach the disk before factory mode may end the process.
    ::sync();
    if (leave_factory && f.close_factory_mode)
        f.close_factory_mode(end_process);
}
