// Arbitrary waves: file paths, loading into the carrier and modulating tables, received files.
#include "plugins/awg/control/kel_awg_set_contr.h"

#include "base/ElapseTimer.h"
#include "data/language/PromptManager.h"
#include "runtime_utils/arb_file.h"
#include "plugins/awg/control/awg_contr_lock.h"
#include "plugins/awg/awg_model.h"
#include "base/console_log.h"
#include "plugins/awg/ka_awg_reg.h"
#include "plugins/awg/kel_awg_config.h"
#include "plugins/storage/kel_file_system.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

using awg_contr::cells;
using awg_contr::hw;

namespace {

constexpr int kPromptLoadSuccess = 27;  // "MSG_NORMAL_LOAD_SUCCESS"
constexpr int kPromptLoadFail = 72;     // "MSG_ERROR_LOAD_FAIL"


void read_path(const DataCellIO<char>* cell, char (&out)[kAwgPathSize]) {
    std::memset(out, 0, sizeof out);
    const_cast<DataCellIO<char>*>(cell)->get_buffer(out, sizeof out);
    out[kAwgPathSize - 1] = '\0';
}

// A shown path as the 256 bytes its cell stores: empty when it names no known place.
void resolved(const char* path, char (&out)[kAwgPathSize]) {
    std::memset(out, 0, sizeof out);
    if (path && !awg_model::resolve_arb_path(path, out, sizeof out))
        std::memset(out, 0, sizeof out);
}

bool name_acceptable(const char* name) {
    if (!name || !*name)
        return false;
    if (std::strchr(name, '/') || std::strcmp(name, ".") == 0 || std::strstr(name, ".."))
        return false;
    return true;
}

} // namespace

bool kel_awg_set_contr::load_carrier(awg_ch_id_t ch) {
    char path[kAwgPathSize];
    read_path(cells(ch).arb_path, path);
    return path[0] && LoadArbFile(kArbFullScale, kBaseSamples, wave_, path);
}

bool kel_awg_set_contr::set_arb_path(awg_ch_id_t ch, const char* path, bool notify) {
    AWG_CONTR_LOCK("set_arb_path");
    if (OSC_LOG_ON())
        std::printf("set_arb_path: %s\n", path ? path : "");
    char file[kAwgPathSize];
    resolved(path, file);
    if (OSC_LOG_ON())
        std::printf("set_arb_path: resolved %s\n", file);
    cells(ch).arb_path->set(file, kAwgPathSize, notify);
    const bool ok = load_carrier(ch);
    if (ok)
        reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
    show_prompt(ok ? kPromptLoadSuccess : kPromptLoadFail, 2, PROMPT_LEVEL_AUTO, 5);
    return ok;
}

bool kel_awg_set_contr::set_mod_arb_path(awg_ch_id_t ch, const char* path, bool notify) {
    AWG_CONTR_LOCK("set_mod_arb_path");
    if (OSC_LOG_ON())
        std::printf("set_mod_arb_path: %s\n", path ? path : "");
    char file[kAwgPathSize];
    resolved(path, file);
    cells(ch).mod_arb_path->set(file, kAwgPathSize, notify);
    std::uint16_t table[kModSamples] = {};
    // Loaded between 0 and the full scale: the samples shifted by half of it.
    if (!file[0] || !load_arb_file_unsigned(kModFullScale, kModSamples, table, file))
        return false;
    ElapseTimer timer(__FILE__, __func__, __LINE__);
    reg().send_mod_wave(hw(ch), ka_awg_reg::kTableMod, reinterpret_cast<const std::int16_t*>(table), kModSamples);
    return true;
}

void kel_awg_set_contr::set_arb_path_type(awg_ch_id_t ch, char type, bool notify) {
    AWG_CONTR_LOCK("set_arb_path_type");
    cells(ch).arb_path_type->set(type, notify);
}

void kel_awg_set_contr::set_mod_arb_path_type(awg_ch_id_t ch, char type, bool notify) {
    AWG_CONTR_LOCK("set_mod_arb_path_type");
    cells(ch).mod_arb_path_type->set(type, notify);
}

bool kel_awg_set_contr::save_user_arb(const void* data, std::size_t length, const char* name, std::string* path_out) {
    // A received name is one file in the user directory, never a path out of it.
    if (!name_acceptable(name)) {
        std::printf("save_user_arb: refused name\n");
        return false;
    }
    const std::string path = std::string(kUserArbDir) + name;
    if (path.size() > kUserPathMax) {
        std::printf("save_user_arb: name too long\n");
        return false;
    }
    const std::string dir = osc::sys_path(kUserArbDir);
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
        std::printf("Directory exists: %s\n", kUserArbDir);
    } else if (std::filesystem::create_directories(dir, ec) || std::filesystem::is_directory(dir, ec)) {
        std::filesystem::permissions(dir, std::filesystem::perms(0755), ec);
        std::printf("Directory created: %s\n", kUserArbDir);
    } else {
        // Reachable from a remote command: report it, the instrument goes on.
        std::printf("mkdir failed: %s\n", ec.message().c_str());
        return false;
    }
    if (FileSystem::WriteDataToFile(osc::sys_path(path), data, length, false) != 0) {
        std::printf("save_user_arb: write failed: %s\n", path.c_str());
        return false;
    }
    if (path_out)
        *path_out = path;
    return true;
}

bool kel_awg_set_contr::upload_arb(awg_ch_id_t ch, const void* data, std::size_t length, const char* name) {
    AWG_CONTR_LOCK("upload_arb");
    std::string path;
    if (!save_user_arb(data, length, name, &path))
        return false;
    return set_arb_path(ch, path.c_str(), true);
}

bool kel_awg_set_contr::upload_mod_arb(awg_ch_id_t ch, const void* data, std::size_t length, const char* name) {
    AWG_CONTR_LOCK("upload_mod_arb");
    std::string path;
    if (!save_user_arb(data, length, name, &path))
        return false;
    return set_mod_arb_path(ch, path.c_str(), true);
}

void kel_awg_set_contr::execute_arb(awg_ch_id_t ch) {
    AWG_CONTR_LOCK("execute_arb");
    config_->set_wave_source(hw(ch), 0);
    reg().set_frequency(hw(ch), cells(ch).frequency->get());
    config_->set_amp_scale(hw(ch), 0);
    reg().set_phase(hw(ch), cells(ch).phase->get());
    // A file that does not load leaves the table as it was.
    if (load_carrier(ch))
        reg().send_base_wave(hw(ch), ka_awg_reg::kTableBase, wave_, kBaseSamples);
    apply_amp_offset(ch, cells(ch).amplitude->get(), cells(ch).offset->get());
}
