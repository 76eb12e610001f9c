#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "platform/atomic_file.h"

#include "board/api/HotplugCheck.h"
#include "data/language/PromptManager.h"
#include "board/api/UdiskCheck.h"
#include "plugins/bode/bode_control.h"
#include "data/language/dialog_content.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/storage/kel_ref_control.h"
#include "plugins/storage/kel_storage_control.h"
#include "platform/mono_clock.h"
#include "plugins/storage/ref_wave_jobs.h"
#include "plugins/storage/save_jobs.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_cmd/scpi_setup_block.h"
#include "plugins/storage/setup_jobs.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>

using namespace scpi_record_cmd;

const scpi_choice_t kFileSaveChoices[14] = {
    {"CHANnel1", 0}, {"CHANnel2", 1}, {"CHANnel3", 2}, {"CHANnel4", 3}, {"CHAN1", 0},       {"CHAN2", 1},
    {"CHAN3", 2},    {"CHAN4", 3},    {"MATH1", 4},    {"MATH2", 5},    {"MATH3", 6},       {"MATH4", 7},
    {"FLASH", kFileFlash}, {"UDISK", kFileUdisk},
};
const scpi_choice_t kFileLoadChoices[6] = {
    {"REFA", 8}, {"REFB", 9}, {"REFC", 10}, {"REFD", 11}, {"FLASH", kFileFlash}, {"UDISK", kFileUdisk},
};

scpi_file_links& get_scpi_file_links() {
    static scpi_file_links links;
    return links;
}

namespace {

constexpr int kErrFileName = -257;
constexpr int kErrExecution = -200;
constexpr int kErrMassStorage = -250;
constexpr int kErrDataStale = -230;
constexpr int kErrNameExists = -293;
constexpr int kTypePng = 1, kTypeBmp = 2, kTypeJpg = 4, kTypeDat = 16, kTypeCsv = 32, kTypeBsv = 64, kTypeSet = 256;

constexpr int kPromptNoUdisk = 55;
constexpr int kPromptSaveFail = 67;
constexpr int kPromptLoadFailed = 72;
constexpr int kPromptMissing = 79;

void prompt(int id) { show_prompt_default(id); }

// The file name of slot 0: a quoted string the client gave. A name that could leave its folder
// or overwrite something elsewhere (a separator, a "..", an empty or overlong name) is refused.
bool read_file_name(scpi_context_t* ctx, std::string* name) {
    if (!scpi_param_kind_is(ctx, 0, SCPI_VAL_STRING)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return false;
    }
    std::vector<char> buf(kFileNameMax + 2);
    if (!scpi_param_get_string(ctx, 0, buf.data(), buf.size())) {
        scpi_error_push(ctx, kErrFileName);
        return false;
    }
    name->assign(buf.data());
    if (name->empty() || name->size() > kFileNameMax || name->find('/') != std::string::npos ||
        name->find("..") != std::string::npos) {
        scpi_error_push(ctx, kErrFileName);
        return false;
    }
    return true;
}

// A choice of slot i within [lo, hi], else -222.
bool read_choice(scpi_context_t* ctx, int i, int lo, int hi, int* out) {
    int v = 0;
    if (!scpi_param_get_enum(ctx, i, &v) || v < lo || v > hi) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return false;
    }
    *out = v;
    return true;
}

bool read_location(scpi_context_t* ctx, int i, int* out) {
    int v = 0;
    if (!scpi_param_get_enum(ctx, i, &v) || (v != kFileFlash && v != kFileUdisk)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return false;
    }
    *out = v;
    return true;
}

bool count_between(scpi_context_t* ctx, int a, int b) {
    if (scpi_param_count_in(ctx, a, b))
        return true;
    scpi_error_push(ctx, kErrListLength);
    return false;
}

// The name and an optional location (1 or 2 parameters): the location, or 0 with the error queued.
int name_and_location(scpi_context_t* ctx) {
    if (!count_between(ctx, 1, 2))
        return 0;
    int location = kFileFlash;
    if (ctx->value_count == 2 && !read_location(ctx, 1, &location))
        return 0;
    return location;
}

// The USB disks known to the disk check, in its order.
std::vector<udisk_info_t> udisks() {
    UdiskCheck& u = UdiskCheck::instance();
    std::vector<udisk_info_t> info(u.get_udisk_count());
    if (info.empty() || !u.get_udisk_info(info.data(), static_cast<unsigned>(info.size())))
        info.clear();
    return info;
}

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

std::string without_ext(const std::string& name) {
    return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

void set_text(bool (kel_storage_control::*setter)(const char*, unsigned, bool), const std::string& text,
              bool notify) {
    (kel_storage_control::instance().*setter)(text.c_str(), static_cast<unsigned>(text.size() + 1), notify);
}

void request_save(int request) {
    if (const auto& post = get_scpi_file_links().request_save)
        post(request);
    else
        kel_storage_control::instance().set_save_request(static_cast<std::uint8_t>(request), true);
}

// The folder a save goes to as the storage settings show it: the internal folder, or the last
// disk's name. Empty (with the prompt) for a disk location without a disk.
std::string save_folder(int location, const char* local, const std::vector<udisk_info_t>& disks) {
    if (location != kFileUdisk)
        return local;
    if (disks.empty()) {
        prompt(kPromptNoUdisk);
        return {};
    }
    return real_path_to_display(osc::sys_path(disks.back().path));
}

// Writes the Bode table as text after the UTF-8 mark and shows where it went.
bool bode_save_csv(const std::string& shown_dir, const std::string& real_path, const std::string& name) {
    bode_control* bode = bode_control::instance();
    osc::StagedFile out(real_path);
    std::FILE* f = bode ? out.file() : nullptr;
    if (!f) {
        prompt(kPromptSaveFail);
        return false;
    }
    static const unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    std::fwrite(kBom, 1, sizeof kBom, f);
    bode->save_text(f);
    if (out.commit() != 0) {
        prompt(kPromptSaveFail);
        return false;
    }
    const std::string where = get_dialog_content_by_key("DIALOG_CONTENT_FILE_SAVE_TO") + " " + shown_dir + name;
    show_prompt_text(where.c_str(), 2, PROMPT_LEVEL_AUTO, 5);
    return true;
}

int save_bode(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks) {
    int location = kFileFlash;
    const int n = ctx->value_count;
    if (n == 2 && !read_location(ctx, 1, &location))
        return -1;
    if (n == 3 && !read_location(ctx, 2, &location))
        return -1;
    if (location == kFileUdisk) {
        if (disks.empty()) {
            prompt(kPromptNoUdisk);
            return -1;
        }
        const udisk_info_t& d = disks.front();
        if (bode_save_csv(std::string(d.name) + ":/", osc::sys_path(d.path) + "/" + name, name))
            return 1;
    } else if (bode_save_csv("Local:/", osc::sys_path(STORAGE_LOCAL_ROOT) + "/" + name, name)) {
        return 1;
    }
    // The table was not written: the client finds that in the queue, not "No error".
    scpi_error_push(ctx, kErrMassStorage);
    return -1;
}

int save_wave(scpi_context_t* ctx, const std::string& name, int type, const std::vector<udisk_info_t>& disks,
              SaveTarget* target) {
    if (!count_between(ctx, 2, 3))
        return -1;
    if (contains(name, ".bode.csv"))
        return save_bode(ctx, name, disks);
    int channel = 0, location = kFileFlash;
    if (!read_choice(ctx, 1, 0, 7, &channel))
        return -1;
    if (ctx->value_count == 3 && !read_location(ctx, 2, &location))
        return -1;
    // The saver would only show its prompt for a source that is off; checked here as well so
    // that the command fails and the client finds the error in the queue.
    if (const int p = check_wave_source(channel)) {
        prompt(p);
        return -1;
    }
    // Running in roll or scan mode the saver takes no record: refused here, not answered with
    // "No error" for a file that never comes.
    if (const int p = check_wave_mode()) {
        prompt(p);
        scpi_error_push(ctx, kErrSettingsConflict);
        return -1;
    }
    const std::string folder = save_folder(location, "Local:/wave", disks);
    if (folder.empty())
        return -1;
    kel_storage_control& sc = kel_storage_control::instance();
    set_text(&kel_storage_control::set_wave_save_path, folder, true);
    sc.set_data_source(type == kTypeCsv ? 1 : type == kTypeBsv ? 2 : 0, true);
    sc.set_wave_source(static_cast<std::uint8_t>(channel), true);
    set_text(&kel_storage_control::set_wave_save_name, without_ext(name), true);
    sc.set_wave_name_suffix(0, true);
    // A target the saver cannot write (a missing folder, a refused name) fails here, where the
    // client still gets the error.
    if (const int p = prepare_wave_target(*target)) {
        prompt(p);
        return -1;
    }
    request_save(kel_storage_control::REQ_WAVE_SAVE);
    return 1;
}

int save_setup(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks,
               SaveTarget* target) {
    const int location = name_and_location(ctx);
    if (!location)
        return -1;
    const std::string folder = save_folder(location, "Local:/setting", disks);
    if (folder.empty())
        return -1;
    set_text(&kel_storage_control::set_setting_save_path, folder, true);
    kel_storage_control::instance().set_setting_name_suffix(0, false);
    set_text(&kel_storage_control::set_setting_save_name, without_ext(name), true);
    if (const int p = prepare_setup_target(*target, {})) {
        prompt(p);
        return -1;
    }
    request_save(kel_storage_control::REQ_SETUP_SAVE);
    return 1;
}

int save_picture(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks,
                 SaveTarget* target) {
    const int location = name_and_location(ctx);
    if (!location)
        return -1;
    const std::string folder = save_folder(location, "Local:/picture", disks);
    if (folder.empty())
        return -1;
    const std::string lower = to_lower_copy(name);
    static const char* const kFormats[] = {".png", ".bmp", ".jpg"};
    int format = 0;
    bool found = false;
    for (int i = 0; i < 3 && !found; ++i) {
        if (contains(lower, kFormats[i])) {
            format = i;
            found = true;
        }
    }
    kel_storage_control& sc = kel_storage_control::instance();
    set_text(&kel_storage_control::set_img_save_path, folder, true);
    sc.set_img_name_suffix(0, false);
    sc.set_img_type(static_cast<std::uint8_t>(format), false);
    if (found)
        set_text(&kel_storage_control::set_img_save_name, without_ext(name), true);
    if (const int p = prepare_image_target(*target)) {
        prompt(p);
        return -1;
    }
    request_save(kel_storage_control::REQ_SCREENSHOT);
    return 1;
}

// Folder (real) and display path of a file to load; false (with the prompt) for a disk
// location without a disk.
bool load_place(int location, const char* local_sub, const std::string& name, const std::vector<udisk_info_t>& disks,
                std::string* real_dir, std::string* shown) {
    if (location == kFileUdisk) {
        if (disks.empty()) {
            prompt(kPromptNoUdisk);
            return false;
        }
        *real_dir = osc::sys_path(disks.back().path);
        *shown = std::string(disks.back().name) + ":/" + name;
        return true;
    }
    *real_dir = osc::sys_path(std::string(STORAGE_LOCAL_ROOT) + "/" + local_sub);
    *shown = std::string("Local:/") + local_sub + "/" + name;
    return true;
}

bool file_exists(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int load_bode(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks) {
    const int location = name_and_location(ctx);
    if (!location)
        return -1;
    // Any .csv name: the Bode window exports "<name>.csv", and the loader itself refuses a file
    // that is no Bode table.
    std::string path;
    if (location == kFileUdisk) {
        if (disks.empty()) {
            prompt(kPromptNoUdisk);
            return -1;
        }
        path = osc::sys_path(disks.front().path) + "/" + name;
    } else {
        path = osc::sys_path(STORAGE_LOCAL_ROOT) + "/" + name;
    }
    bode_control* bode = bode_control::instance();
    // The loader shows its own prompts; a file it could not read is not a success.
    return bode && bode->load_text(path.c_str(), true) == 0 ? 1 : -1;
}

int load_ref(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks) {
    if (!count_between(ctx, 2, 3))
        return -1;
    int slot = 8, location = kFileFlash;
    if (!read_choice(ctx, 1, 8, 11, &slot))
        return -1;
    if (ctx->value_count == 3 && !read_location(ctx, 2, &location))
        return -1;
    std::string dir, shown;
    if (!load_place(location, "wave", name, disks, &dir, &shown))
        return -1;
    kel_ref_control::instance().set_recall_file(shown.c_str(), static_cast<unsigned>(shown.size() + 1), true);
    if (recall_ref_wave(dir + "/" + name, slot) != 0) {
        prompt(kPromptLoadFailed);
        return -1;
    }
    return 1;
}

int load_setup(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks,
               scpi_main_lock& lk) {
    const int location = name_and_location(ctx);
    if (!location)
        return -1;
    std::string dir, shown;
    if (!load_place(location, "setting", name, disks, &dir, &shown))
        return -1;
    const std::string real = dir + "/" + name;
    if (!file_exists(real)) {
        prompt(kPromptMissing);
        return -1;
    }
    // A large setup takes seconds to load: it runs where the transport serves other clients
    // meanwhile, taking "mtxMainThread" on its own thread. A loaded setup names the file it came
    // from; one refused leaves every setting as it was, the name of the last file loaded too.
    lk.unlock();
    return scpi_run_long_unit(ctx, [real, shown] {
        scpi_main_lock load_lock("scpi_file_load");
        if (!load_lock.owns_lock())
            return -1;
        if (load_setup_file(real) != 0)
            return -1;
        set_text(&kel_storage_control::set_setting_load_file, shown, true);
        return 1;
    });
}

} // namespace

int file_type_from_name(const std::string& name) {
    static const struct {
        const char* ext;
        int type;
    } kTypes[] = {{".png", kTypePng}, {".bmp", kTypeBmp}, {".jpg", kTypeJpg}, {".bsv", kTypeBsv},
                  {".csv", kTypeCsv}, {".dat", kTypeDat}, {".set", kTypeSet}};
    const std::string lower = to_lower_copy(name);
    for (const auto& t : kTypes)
        if (contains(lower, t.ext))
            return t.type;
    return FILE_TYPE_UNKNOWN;
}

std::string interface_test_text(const std::vector<std::string>& ports, bool lan_up) {
    std::string text;
    for (const std::string& p : ports)
        text += "\"USB" + p + "\":1,";
    if (ports.empty())
        text += "\"USB0\":0,";
    text += lan_up ? "\"LAN1\":1\n" : "\"LAN1\":0\n";
    return text;
}

int scpi_management_config(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (op == 0) {
        if (!count_is(ctx, 0))
            return -1;
        return scpi_setup_block_query(ctx, result, __func__);
    }
    if (!count_is(ctx, 1))
        return -1;
    return scpi_setup_block_receive(ctx, __func__);
}

namespace {
std::atomic<bool> g_saves_open{true};

// How long a save waits for the one before it to be taken and written.
constexpr long kSaveQueueWaitMs = 30000;

bool saves_settled() {
    const auto& settled = get_scpi_file_links().saves_settled;
    return !settled || settled();
}

// Waits, not under "mtxMainThread" and with the transport serving other clients, until the
// saves posted so far are taken and written, or until give_up.
void wait_for_saves(scpi_context_t* ctx, std::int64_t give_up) {
    if (saves_settled())
        return;
    scpi_run_long_unit(ctx, [give_up] {
        while (!saves_settled() && osc::mono_ms() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return 1;
    });
}
} // namespace

void scpi_close_file_saves() { g_saves_open = false; }

namespace {

// The save of a checked name, under "mtxMainThread"; where it goes in *target (the Bode table
// leaves it empty).
int save_file(scpi_context_t* ctx, const std::string& name, const std::vector<udisk_info_t>& disks,
              SaveTarget* target) {
    switch (const int type = file_type_from_name(name)) {
    case kTypeCsv:
    case kTypeBsv:
    case kTypeDat:
        return save_wave(ctx, name, type, disks, target);
    case kTypeSet:
        return save_setup(ctx, name, disks, target);
    case kTypePng:
    case kTypeBmp:
    case kTypeJpg:
        return save_picture(ctx, name, disks, target);
    default:
        return -1;
    }
}

// The name asked for is free, but a file holds it in another letter case: the save goes to the
// next indexed name, as for a name that is taken (a USB stick cannot hold both), and the client
// is told where the file went, since it asked for a name no file had.
bool renamed_for_letter_case(const SaveTarget& t) {
    if (t.final_name.empty() || t.final_name == t.name_ext || t.real_dir.empty())
        return false;
    struct stat st {};
    return ::lstat(join_path(t.real_dir, t.name_ext).c_str(), &st) != 0 &&
           FileSystem::dir_contains_name(t.real_dir, t.name_ext);
}

} // namespace

int scpi_file_save(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    std::string name;
    if (!read_file_name(ctx, &name))
        return -1;
    // The saver stores under the name without its last four characters and drops a name no
    // file may have (empty, led by a space, a reserved character): refuse it here, rather
    // than answer a save that writes nothing.
    if (file_type_from_name(name) != FILE_TYPE_UNKNOWN && !is_legal_file_name(without_ext(name))) {
        scpi_error_push(ctx, kErrFileName);
        return -1;
    }
    const std::vector<udisk_info_t> disks = udisks();
    // A save posted while the one before is still being taken or written would replace its
    // request or find the writing job taken: it waits for that save (the transport serves other
    // clients meanwhile, and the writer may need "mtxMainThread", so not under it), and fails
    // when the save before does not end in time.
    const std::int64_t give_up = osc::mono_ms() + kSaveQueueWaitMs;
    for (;;) {
        wait_for_saves(ctx, give_up);
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        // Checked under "mtxMainThread": the shutdown closes the saves, then takes that lock
        // once, so every save acknowledged before has posted its request by then.
        if (!g_saves_open) {
            scpi_error_push(ctx, kErrExecution);
            return -1;
        }
        // Another client's save may have come in between.
        if (!saves_settled()) {
            if (osc::mono_ms() < give_up)
                continue;
            scpi_error_push(ctx, kErrExecution);
            return -1;
        }
        const std::uint64_t failures_before = save_failures();
        const std::uint64_t missing_before = save_missing_records();
        SaveTarget target;
        const int r = save_file(ctx, name, disks, &target);
        if (r != 1)
            return r;
        // The file is written by the storage's own job: the command waits for it (not under
        // "mtxMainThread", the other clients served meanwhile), so that a write that is
        // refused queues its error instead of leaving "No error" behind.
        lk.unlock();
        wait_for_saves(ctx, osc::mono_ms() + kSaveQueueWaitMs);
        if (save_failures() != failures_before) {
            // A channel with no record (switched on after the acquisition stopped) is no fault
            // of the medium: the error says the data is not there.
            scpi_error_push(ctx, save_missing_records() != missing_before ? kErrDataStale : kErrMassStorage);
            return -1;
        }
        if (renamed_for_letter_case(target)) {
            const std::string info = "saved as " + target.final_name;
            scpi_error_push_info(ctx, kErrNameExists, info.c_str(), info.size());
        }
        return 1;
    }
}

int scpi_file_load(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 1)
        return -1;
    std::string name;
    if (!read_file_name(ctx, &name))
        return -1;
    const std::vector<udisk_info_t> disks = udisks();
    // A file an acknowledged save is still writing would load half written (a setup is refused
    // then): the load waits for the saves before it, as a save does.
    wait_for_saves(ctx, osc::mono_ms() + kSaveQueueWaitMs);
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    switch (file_type_from_name(name)) {
    case kTypeCsv:
        return load_bode(ctx, name, disks);
    case kTypeDat:
        return load_ref(ctx, name, disks);
    case kTypeSet:
        return load_setup(ctx, name, disks, lk);
    default:
        prompt(kPromptLoadFailed);
        return -1;
    }
}

int scpi_interface_test_result(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (op != 0 || !count_is(ctx, 0))
        return -1;
    const std::string text = interface_test_text(udisk_ports(), HotplugCheck::instance().get_network_status());
    return scpi_value_set_string(result, text.data(), static_cast<unsigned>(text.size())) ? 1 : -1;
}
