#include "plugins/storage/ref_wave_jobs.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"
#include "data/language/dialog_content.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/storage/save_jobs.h"
#include "plugins/storage/storage.h"
#include "plugins/storage/wave_file.h"

#include <utility>
#include <vector>

namespace {

constexpr int kDialogSaveWave = 44;
constexpr int kRefFirst = 8, kRefLast = 11;

void prompt(int id) { show_prompt_default(id); }

int refuse(int id) {
    prompt(id);
    return id;
}

bool is_ref(int ch) { return ch >= kRefFirst && ch <= kRefLast; }

bool source_on(int src) {
    YControl* y = get_y_controller();
    YModel* m = y && src >= 0 && src < 16 ? y->get_model(src) : nullptr;
    return m && m->get_active();
}

} // namespace

int copy_channel_to_ref(int src, int ref) {
    if (!source_on(src))
        return refuse(kPromptRefSourceOff);
    if (!is_ref(ref))
        return refuse(kPromptRefDataInvalid);
    std::vector<float> buffer(kWaveTextMax / sizeof(float));
    WaveFileHead head;
    std::size_t length = 0;
    capture_channel_wave(head, buffer.data(), &length, src);
    if (length == 0)
        return refuse(kPromptRefDataInvalid);
    // The loader shows its own prompt when the header cannot be applied.
    if (load_ref_from_buffer(head, buffer.data(), length, ref) != 0)
        return kPromptRefDataInvalid;
    if (YControl* y = get_y_controller())
        y->set_channel_active(ref, true);
    return 0;
}

int export_ref_wave(int src, const std::string& real_dir, const std::string& shown_dir, const std::string& base,
                    std::string* written) {
    AcquireSystem* sys = get_acquire_system();
    if (sys && sys->acquire_control() && sys->acquire_control()->get_acq_status() == ACQ_STATUS_SCAN)
        return refuse(kPromptRefRollScan);
    if (real_dir.empty() || !FileSystem::file_exists(real_dir))
        return refuse(kPromptRefPathMissing);
    if (const int p = check_base_name(base))
        return refuse(p);
    if (!source_on(src))
        return refuse(kPromptRefSourceOff);
    const std::string name = FileSystem::append_index_to_file_name(real_dir, base + ".dat");
    if (save_wave_dat(real_dir, name, src) != 0)
        return refuse(kPromptRefSaveFail);
    if (written)
        *written = name;
    const std::string msg = get_dialog_content(kDialogSaveWave) + " " + join_path(shown_dir, name);
    show_prompt_text(msg.c_str(), 2, PROMPT_LEVEL_AUTO, 5);
    return 0;
}

int recall_ref_wave(const std::string& real_path, int ref) {
    if (real_path.empty() || !FileSystem::file_exists(real_path))
        return refuse(kPromptRefFileMissing);
    if (!is_ref(ref))
        return refuse(kPromptRefDataInvalid);
    // The loader reports both outcomes itself.
    return load_ref_wave_file(get_dir_name(real_path), get_file_name(real_path), ref) == 0 ? 0
                                                                                          : kPromptRefDataInvalid;
}

bool post_ref_job(std::function<int()> job, std::function<void(int)> done, const char* name, int refused_prompt) {
    const bool posted = post_deferred_action(
        [job = std::move(job), done = std::move(done)] {
            const int result = job ? job() : 0;
            if (done)
                done(result);
        },
        name);
    if (!posted)
        prompt(refused_prompt);
    return posted;
}
