#include "plugins/storage/save_jobs.h"

#include "data/language/PromptManager.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/vertical/YControl.h"
#include "platform/command_policy.h"
#include "data/language/dialog_content.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/capture/screen_capture.h"
#include "plugins/storage/storage.h"
#include "platform/system_printf.h"
#include "plugins/storage/wave_export.h"
#include "plugins/storage/wave_file.h"

#include <thread>

namespace {

constexpr int kTextSavePicture = 37;
constexpr int kTextSaveWave = 44;
constexpr int kTextSpaceFull = 45;
constexpr int kTextCancelSave = 79;

void prompt(int id) { show_prompt_default(id); }
void prompt_text(const std::string& s) { show_prompt_text(s.c_str(), 2, 6, 5); }

bool channel_active(int id) {
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(id) : nullptr;
    return m && m->get_active();
}

} // namespace

std::string SaveTarget::full_path() const { return join_path(real_dir, final_name); }

int check_base_name(const std::string& name) {
    if (name.empty())
        return kPromptNameEmpty;
    return is_legal_file_name(name) && name != "." && name != ".." ? 0 : kPromptSaveFail;
}

int prepare_save_target(SaveTarget& t, const std::string& display_dir, const std::string& name, const char* ext,
                        int rule) {
    t = SaveTarget{};
    t.display_dir = display_dir;
    t.real_dir = display_path_to_real(t.display_dir);
    // The name cell comes from the keyboard, remote commands and setup files: it must stay a
    // plain name, or the file would land outside the chosen folder.
    if (const int p = check_base_name(name))
        return p;
    t.name_ext = name + ext;
    if (t.real_dir.empty())
        return kPromptPath;
    if (!FileSystem::file_exists(t.real_dir))
        return kPromptPathMissing;
    switch (rule) {
    case 1: t.final_name = FileSystem::append_time_to_file_name(t.name_ext); break;
    case 2: t.final_name = t.name_ext; break;
    default: t.final_name = FileSystem::append_index_to_file_name(t.real_dir, t.name_ext); break;
    }
    return t.final_name.empty() ? kPromptSaveFail : 0;
}

int prepare_wave_target(SaveTarget& t) {
    auto& sc = kel_storage_control::instance();
    char path[256] = "", name[256] = "";
    sc.get_wave_save_path(path, sizeof path);
    sc.get_wave_save_name(name, sizeof name);
    static const char* const ext[] = {".dat", ".csv", ".bsv"};
    const int src = sc.get_data_source();
    return prepare_save_target(t, path, name, ext[src < 3 ? src : 0], sc.get_wave_name_suffix());
}

int prepare_image_target(SaveTarget& t) {
    auto& sc = kel_storage_control::instance();
    char path[256] = "", name[256] = "";
    sc.get_img_save_path(path, sizeof path);
    sc.get_img_save_name(name, sizeof name);
    static const char* const ext[] = {".png", ".bmp", ".jpg"};
    const int type = sc.get_img_type();
    return prepare_save_target(t, path, name, ext[type < 3 ? type : 0], sc.get_img_name_suffix());
}

void settle_overwrite_name(SaveTarget& t) {
    if (FileSystem::dir_contains_name(t.real_dir, t.name_ext))
        t.final_name = FileSystem::append_index_to_file_name(t.real_dir, t.name_ext);
}

int check_wave_source(int src) {
    bool on = false;
    if (src >= 0 && src <= 7)
        on = channel_active(src);
    else if (src == 8)
        on = wave_export_io().digital_active && wave_export_io().digital_active();
    else if (src == 9)
        on = !wave_source_channels(9).empty();
    return on ? 0 : kPromptSourceOff;
}

int check_wave_mode() {
    AcquireSystem* sys = get_acquire_system();
    AcquireControl* ctl = sys ? sys->acquire_control() : nullptr;
    return ctl && ctl->get_acq_status() == 5 ? kPromptRollScan : 0;
}

std::vector<std::uint16_t> wave_source_channels(int src) {
    std::vector<std::uint16_t> out;
    if (src == 9) {
        for (std::uint16_t c = 0; c < 4; ++c)
            if (channel_active(c))
                out.push_back(c);
    } else {
        out.push_back(static_cast<std::uint16_t>(src));
    }
    return out;
}

namespace {
std::atomic<std::uint64_t> g_save_failures{0};
std::atomic<std::uint64_t> g_missing_records{0};
} // namespace

std::uint64_t save_failures() { return g_save_failures.load(); }
void note_save_failure() { ++g_save_failures; }
std::uint64_t save_missing_records() { return g_missing_records.load(); }

int run_wave_writer(const SaveTarget& t, int data_source, int src, std::atomic<bool>* keep_going) {
    if (data_source == 0)
        return save_wave_dat(t.real_dir, t.final_name, src);
    if (data_source == 2)
        return save_wave_bsv(t.real_dir, t.final_name, src);
    if (src >= 4 && src <= 7)
        return save_math_wave_csv(t.real_dir, t.final_name, wave_source_channels(src));
    if (src == 8)
        return save_digital_csv(t.real_dir, t.final_name, keep_going);
    return save_wave_csv(t.real_dir, t.final_name, wave_source_channels(src), keep_going);
}

void report_wave_result(int result, const SaveTarget& t) {
    if (result == kSaveNoRecord)
        ++g_missing_records;  // counted before the failure, which a remote save waits for
    if (result != 0)
        note_save_failure();
    switch (result) {
    case 0: prompt_text(get_dialog_content(kTextSaveWave) + " " + join_path(t.display_dir, t.final_name)); break;
    case 1: prompt_text(get_dialog_content(kTextCancelSave)); break;
    case 2: prompt_text(get_dialog_content(kTextSpaceFull)); break;
    default: prompt(kPromptSaveFail); break;
    }
}

int run_screenshot(const SaveTarget& t) {
    auto& sc = kel_storage_control::instance();
    // The window that asked for the picture closes first.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string path = t.full_path();
    // The picture writer opens the path itself: it is checked here like every storage write.
    const int r = osc::write_allowed(path) ? save_screen_image(path.c_str(), sc.get_img_type(), sc.get_img_color(),
                                                               sc.get_page_header(), sc.get_color_invert())
                                           : -1;
    if (r != 0)
        note_save_failure();
    if (r == 0) {
        prompt_text(get_dialog_content(kTextSavePicture) + " " + join_path(t.display_dir, t.final_name));
        system_printf("sync");
        sc.set_save_done(1, true);
    } else if (r == 2) {
        // The picture writer left the name as it was: an older picture there stays.
        prompt_text(get_dialog_content(kTextSpaceFull));
    } else {
        prompt(kPromptSaveFail);
    }
    return r;
}
