#pragma once
// The running instrument's side of software upgrades: the package files found on the USB
// sticks and in the internal storage folder, the cells through which the firmware-upgrade
// page picks a package, follows the installation and reads its result, and the installation
// itself, run by the acquisition thread as mode 2 of its mode dispatcher so that nothing is
// acquired while packages are installed.
//
// Package kinds index every per-kind cell: 0 application, 1 FPGA bitstream, 2 key-panel
// firmware, 3 power-board firmware, 4 file system, 5 kernel, 6 all-in-one package.
#include "data/sys_param/DataCellIO.h"
#include "plugins/app_upgrade/upgrade_core.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class kel_obj;

class upgrade_model {
public:
    static constexpr int kKinds = 7;
    static constexpr int kKindAll = 6;
    static constexpr unsigned kPathSize = 255;
    // The storage model shows at most this many packages (one text cell each, a one-byte
    // count): a scan keeps the first ones.
    static constexpr std::size_t kMaxPackages = 255;

    // Results of an installation ("upgrade_result"; also "upgrade_state" of the all-in-one
    // package after an online upgrade).
    // kFlashFailed: installed, but a microcontroller was not flashed (the package was taken out again).
    enum Result : std::uint8_t { kDone = 0, kFailed = 1, kSameVersion = 2, kCommandFailed = 3, kFlashFailed = 4 };
    // "upgrade_state" of the other kinds.
    enum State : std::uint8_t { kIdle = 0, kInstalling = 1, kFinished = 2 };
    // Upgrade requests.
    enum Request { kLocal = 0, kOnline = 1 };

    // Creates and publishes the model (once) and installs its mode-2 handler.
    static void create();

    // Empty lists, the engine, the first scan, the cells.
    void init();
    // Appends the packages of every mounted stick, then of the internal storage folder; always true.
    bool scan_packages();
    void clear_lists();
    // Clears, scans and publishes the list to the storage model's cells.
    void refresh_package_list();
    // Stores the request and asks the mode dispatcher for mode 2; always true.
    bool request_upgrade(int request);
    int pending_request();
    // The feed's all-in-one version equals the installed one.
    bool is_latest_version();
    void clean_cache();
    int reboot();
    // The mode-2 work of requests 0 and 1.
    void install_local();
    void install_remote();

    // Copies of the lists of the last scan (full host paths and file names, in scan order).
    std::vector<std::string> package_paths();
    std::vector<std::string> package_names();

    // Kind outside 0..6: get 0, set false, bind and unbind -1.
    std::uint8_t get_upgrade_result(int kind);
    bool set_upgrade_result(int kind, std::uint8_t value, bool notify);
    int bind_upgrade_result(int kind, kel_obj* obj);
    int unbind_upgrade_result(int kind, kel_obj* obj);
    std::uint8_t get_upgrade_state(int kind);
    bool set_upgrade_state(int kind, std::uint8_t value, bool notify);
    int bind_upgrade_state(int kind, kel_obj* obj);
    int unbind_upgrade_state(int kind, kel_obj* obj);
    std::uint8_t get_mode();
    bool set_mode(std::uint8_t value, bool notify);
    int bind_mode(kel_obj* obj);
    int unbind_mode(kel_obj* obj);
    std::uint8_t get_ipk_id();
    bool set_ipk_id(std::uint8_t value, bool notify);
    int bind_ipk_id(kel_obj* obj);
    int unbind_ipk_id(kel_obj* obj);
    // A process-wide 256-byte copy, rewritten by the next call: callers copy what they keep.
    const char* get_upgrade_file_path();
    bool set_upgrade_file_path(const char* text, unsigned length, bool notify);
    int bind_upgrade_file_path(kel_obj* obj);
    int unbind_upgrade_file_path(kel_obj* obj);
    std::uint8_t get_end_flag();
    bool set_end_flag(std::uint8_t value, bool notify);
    int bind_end_flag(kel_obj* obj);
    int unbind_end_flag(kel_obj* obj);

private:
    void create_cells();
    void add_folder(const std::string& host_dir);

    std::mutex lists_mtx_;
    std::vector<std::string> paths_;
    std::vector<std::string> names_;
    std::unique_ptr<upgrade_core> engine_;

    std::uint8_t result_[kKinds] = {};
    std::uint8_t state_[kKinds] = {};
    std::uint8_t mode_ = 0;
    std::uint8_t ipk_id_ = 0;
    char file_path_[kPathSize] = {};
    std::uint8_t end_flag_ = 0;
    DataCellIO<unsigned char>* result_cells_[kKinds] = {};
    DataCellIO<unsigned char>* state_cells_[kKinds] = {};
    DataCellIO<unsigned char>* mode_cell_ = nullptr;
    DataCellIO<unsigned char>* ipk_id_cell_ = nullptr;
    DataCellIO<char>* file_path_cell_ = nullptr;
    DataCellIO<unsigned char>* end_flag_cell_ = nullptr;

    std::mutex request_mtx_;
    int request_ = kLocal;
};

// The model; null before upgrade_model::create.
upgrade_model* get_upgrade_model();

// The mode-2 handler: the pending request's installation under "mtxMainThread"; false when
// the request is neither 0 nor 1 (or there is no model).
bool upgrade_handler(void* argument = nullptr);
