#include "plugins/utility/upgrade_model.h"

#include "core/mso/ModeDispatcher.h"
#include "data/language/PromptManager.h"
#include "board/api/UdiskCheck.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/global_mutexes.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/storage/kel_storage_control.h"
#include "base/named_lock.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "data/sys_param/text_cell.h"

#include <atomic>
#include <cstring>

namespace {

constexpr int kPromptFileNotExist = 79;      // "MSG_ERROR_FILE_NOT_EXIST"
constexpr int kPromptInvalidPackage = 92;    // "MSG_ERROR_ERROR_UPGRADE_PACKAGE"
constexpr std::int32_t kUpgradePackages = 0x80;  // ".ipk" / ".IPK"
constexpr int kModeUpgrade = 2;

std::atomic<upgrade_model*> g_model{nullptr};

void prompt(int id) { show_prompt_default(id); }

bool accept_text(DataCellBase*, char*) { return true; }

DataCellIO<unsigned char>* byte_cell(const char* name, std::uint8_t* value, int max, bool registered = false) {
    return newDataCellIO<unsigned char>(CELL_STORE_VOLATILE, name, value, 0, 0, max, clamp_to_limits<unsigned char>,
                                        !registered);
}

bool valid_kind(int kind) { return kind >= 0 && kind < upgrade_model::kKinds; }

int bind_to(DataCellBase* c, kel_obj* o) { return (c && o) ? c->bind(o) : -1; }
int unbind_from(DataCellBase* c, kel_obj* o) { return (c && o) ? c->unbind(o) : -1; }

} // namespace

upgrade_model* get_upgrade_model() { return g_model.load(); }

void upgrade_model::create() {
    if (g_model.load())
        return;
    auto* m = new upgrade_model();  // lives for the process
    m->init();
    g_model.store(m);
    set_upgrade_handler(upgrade_handler);
}

void upgrade_model::init() {
    clear_lists();
    engine_ = std::make_unique<upgrade_core>();
    scan_packages();
    create_cells();
}

void upgrade_model::create_cells() {
    if (end_flag_cell_)
        return;
    for (int k = 0; k < kKinds; ++k) {
        result_cells_[k] = byte_cell("upgrade_result", &result_[k], kCommandFailed);
        // The all-in-one package's state carries an online upgrade's result, all four codes.
        state_cells_[k] = byte_cell("upgrade_state", &state_[k], k == kKindAll ? int{kCommandFailed} : int{kFinished});
    }
    mode_cell_ = byte_cell("mode", &mode_, 1);
    ipk_id_cell_ = byte_cell("ipk_id", &ipk_id_, 4);
    file_path_cell_ = newDataCellArray<char>(CELL_STORE_VOLATILE, "upgrade_file_path", kPathSize, file_path_,
                                             accept_text, accept_text, true);
    end_flag_cell_ = byte_cell("end_flag", &end_flag_, 1, true);
}

void upgrade_model::clear_lists() {
    std::lock_guard<std::mutex> g(lists_mtx_);
    paths_.clear();
    names_.clear();
}

void upgrade_model::add_folder(const std::string& host_dir) {
    FileNameList found;
    if (!FileSystem::list_files_by_type(host_dir, found, kUpgradePackages))
        return;
    std::lock_guard<std::mutex> g(lists_mtx_);
    for (std::size_t i = 0; i < found.paths.size() && paths_.size() < kMaxPackages; ++i) {
        paths_.push_back(found.paths[i]);
        names_.push_back(found.names[i]);
    }
}

bool upgrade_model::scan_packages() {
    UdiskCheck& disks = UdiskCheck::instance();
    const unsigned n = disks.get_udisk_count();
    if (n > 0) {
        std::vector<udisk_info_t> sticks(n);
        if (disks.get_udisk_info(sticks.data(), n))
            for (const auto& s : sticks)
                add_folder(osc::sys_path(s.path));
    }
    add_folder(osc::sys_path(STORAGE_LOCAL_ROOT));
    return true;
}

void upgrade_model::refresh_package_list() {
    clear_lists();
    scan_packages();
    const std::vector<std::string> paths = package_paths();
    kel_storage_control& storage = kel_storage_control::instance();
    if (!paths.empty()) {
        char first[kPathSize] = {};
        std::strncpy(first, paths.front().c_str(), kPathSize - 1);
        file_path_cell_->set(first, kPathSize, false);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::string shown = real_path_to_display(paths[i]);
            storage.set_upgrade_file(static_cast<std::uint8_t>(i), shown.c_str(), kPathSize, false);
        }
    }
    storage.set_upgrade_file_cnt(static_cast<std::uint8_t>(paths.size()), false);
}

bool upgrade_model::request_upgrade(int request) {
    std::lock_guard<std::mutex> g(request_mtx_);
    request_ = request;
    if (ModeDispatcher* d = get_mode_dispatcher())
        d->set_task(kModeUpgrade);
    return true;
}

int upgrade_model::pending_request() {
    std::lock_guard<std::mutex> g(request_mtx_);
    return request_;
}

bool upgrade_model::is_latest_version() {
    upgrade_core fresh;
    return fresh.get_remote_version(kKindAll) == fresh.get_installed_version(kKindAll);
}

void upgrade_model::clean_cache() { engine_->clean_opkg_cache(); }

int upgrade_model::reboot() { return upgrade_core::run_reboot() ? 1 : 0; }

void upgrade_model::install_local() {
    const std::string path = get_upgrade_file_path();
    if (path.empty() || !FileSystem::file_exists(osc::sys_path(path))) {
        prompt(kPromptFileNotExist);
        return;
    }
    const std::string version = engine_->get_file_version(path);
    const int kind = engine_->get_file_ipk_id(path);
    if (!valid_kind(kind)) {
        prompt(kPromptInvalidPackage);
        return;
    }
    const std::string installed = engine_->get_installed_version(kind);
    set_upgrade_state(kind, kInstalling, true);
    // Equal texts only: an older package is installed like a newer one.
    const int result = version != installed ? engine_->pakege_local_install(path) : kSameVersion;
    set_upgrade_result(kind, static_cast<std::uint8_t>(result), true);
    set_upgrade_state(kind, kFinished, true);
}

void upgrade_model::install_remote() {
    const auto r = static_cast<std::uint8_t>(engine_->pakege_remote_install(kKindAll));
    set_upgrade_state(kKindAll, r, true);
    set_end_flag(1, true);
    set_upgrade_result(kKindAll, r, true);
}

std::vector<std::string> upgrade_model::package_paths() {
    std::lock_guard<std::mutex> g(lists_mtx_);
    return paths_;
}

std::vector<std::string> upgrade_model::package_names() {
    std::lock_guard<std::mutex> g(lists_mtx_);
    return names_;
}

std::uint8_t upgrade_model::get_upgrade_result(int kind) { return valid_kind(kind) ? result_cells_[kind]->get() : 0; }
bool upgrade_model::set_upgrade_result(int kind, std::uint8_t v, bool notify) {
    return valid_kind(kind) && result_cells_[kind]->set(v, notify);
}
int upgrade_model::bind_upgrade_result(int kind, kel_obj* o) { return valid_kind(kind) ? bind_to(result_cells_[kind], o) : -1; }
int upgrade_model::unbind_upgrade_result(int kind, kel_obj* o) {
    return valid_kind(kind) ? unbind_from(result_cells_[kind], o) : -1;
}

std::uint8_t upgrade_model::get_upgrade_state(int kind) { return valid_kind(kind) ? state_cells_[kind]->get() : 0; }
bool upgrade_model::set_upgrade_state(int kind, std::uint8_t v, bool notify) {
    return valid_kind(kind) && state_cells_[kind]->set(v, notify);
}
int upgrade_model::bind_upgrade_state(int kind, kel_obj* o) { return valid_kind(kind) ? bind_to(state_cells_[kind], o) : -1; }
int upgrade_model::unbind_upgrade_state(int kind, kel_obj* o) {
    return valid_kind(kind) ? unbind_from(state_cells_[kind], o) : -1;
}

std::uint8_t upgrade_model::get_mode() { return mode_cell_->get(); }
bool upgrade_model::set_mode(std::uint8_t v, bool notify) { return mode_cell_->set(v, notify); }
int upgrade_model::bind_mode(kel_obj* o) { return bind_to(mode_cell_, o); }
int upgrade_model::unbind_mode(kel_obj* o) { return unbind_from(mode_cell_, o); }

std::uint8_t upgrade_model::get_ipk_id() { return ipk_id_cell_->get(); }
bool upgrade_model::set_ipk_id(std::uint8_t v, bool notify) { return ipk_id_cell_->set(v, notify); }
int upgrade_model::bind_ipk_id(kel_obj* o) { return bind_to(ipk_id_cell_, o); }
int upgrade_model::unbind_ipk_id(kel_obj* o) { return unbind_from(ipk_id_cell_, o); }

const char* upgrade_model::get_upgrade_file_path() {
    static char shared[kPathSize + 1];
    std::memset(shared, 0, sizeof shared);
    file_path_cell_->get_buffer(shared, kPathSize);
    return shared;
}
bool upgrade_model::set_upgrade_file_path(const char* text, unsigned length, bool notify) {
    return set_text_cell(file_path_cell_, text, length, notify);
}
int upgrade_model::bind_upgrade_file_path(kel_obj* o) { return bind_to(file_path_cell_, o); }
int upgrade_model::unbind_upgrade_file_path(kel_obj* o) { return unbind_from(file_path_cell_, o); }

std::uint8_t upgrade_model::get_end_flag() { return end_flag_cell_->get(); }
bool upgrade_model::set_end_flag(std::uint8_t v, bool notify) { return end_flag_cell_->set(v, notify); }
int upgrade_model::bind_end_flag(kel_obj* o) { return bind_to(end_flag_cell_, o); }
int upgrade_model::unbind_end_flag(kel_obj* o) { return unbind_from(end_flag_cell_, o); }

bool upgrade_handler(void*) {
    upgrade_model* m = get_upgrade_model();
    if (!m)
        return false;
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "upgrade_handler");
    switch (m->pending_request()) {
    case upgrade_model::kLocal:
        m->install_local();
        return true;
    case upgrade_model::kOnline:
        m->install_remote();
        return true;
    default:
        return false;
    }
}
