#pragma once
// Changes the installed software through the opkg package manager: recognises the package id
// and version of a package file from its name, reads the installed and the feed versions,
// installs (refusing the version already installed), runs the all-in-one bundle's own script,
// starts the flashing of the microcontrollers after a firmware package, removes packages and
// reboots. Success of a command is judged from the words of its output, never its exit status.
// An object serves one piece of work; every operation blocks while its commands run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Package ids of the upgrade program; the instrument application's table has seven ids of its
// own (upgrade_core::package_count() and package_name()).
enum kae_ipk_type_t {
    KAE_IPK_APP = 0,
    KAE_IPK_KEYBOARD = 1,
    KAE_IPK_POWERBOARD = 2,
    KAE_IPK_FILESYSTEM = 3,
    KAE_IPK_KERNEL = 4,
    KAE_IPK_ALL = 5,
};

class upgrade_core {
  public:
    enum APP_INSTALL_STATUS {
        DONE = 0,     // ran, success word present, follow-up steps done
        ERROR = 1,    // no package id, not installed/offered, no success word, bundle script error
        EXIST = 2,    // this version is installed already; nothing run
        TIMEROUT = 3, // the command could not be started or ran past its time-out
        // The package went in but a microcontroller could not be flashed. The package is taken
        // back: the record of what is installed is put back as it was before (the versions the
        // board still runs), so the same file can be tried again.
        FLASH_FAILED = 4,
    };

    upgrade_core();

    int pakege_local_install(std::string path_name);
    // Installs path + name (path ends with a slash); no version check.
    int pakege_local_install(std::string path, std::string name);
    int pakege_remote_install(int ipk_id);
    int pakege_remove(int ipk_id);
    bool pakege_is_install(int ipk_id);
    std::string get_installed_version(int ipk_id);
    // The version in the installed list read last (update_install_list), without reading the
    // list again: a screen that shows every package reads the list once.
    std::string listed_installed_version(int ipk_id);
    std::string get_remote_version(int ipk_id);
    std::string get_file_version(std::string path_name);
    int get_file_ipk_id(std::string path_name);
    void clean_opkg_cache();
    static bool run_reboot();
    void usart_close(std::string dev);
    bool isTFTPEnable(std::string targetIP);
    void print_all_map();
    int update_mcu();
    int update_online();

    int package_count() const { return package_count_; }
    std::string package_name(int ipk_id) const {
        auto it = app_map.find(ipk_id);
        return it == app_map.end() ? std::string() : it->second;
    }

    // Parts used by the operations above, open for the programs' own checks.
    int find_app_map_index(const std::string& text);
    static std::vector<std::string> splitString(const std::string& text, char delimiter);
    void split_string(const std::string& text, std::map<int, std::string>& map);
    bool update_install_list();
    bool run_update_remote();
    bool update_remote_list();
    static std::string get_remote_ipk(const std::string& text);
    int update_all_ipk();

  private:
    void init_applist();
    int install_file(const std::string& shown_path, int kind, const char* success_word);
    int after_install(int kind);
    // Both microcontrollers as their flag files ask; false when one of them failed.
    bool flash_microcontrollers();
    // Whether installing a package of this kind flashes the microcontrollers.
    bool flashes(int kind) const;
    static std::string version_of(std::map<int, std::string>& map, int ipk_id);

    // Fixed at construction: lookups of other ids in app_map must not add package ids.
    int package_count_ = 0;
    std::map<int, std::string> app_map;
    std::map<int, std::string> install_map;
    std::map<int, std::string> remote_map;
};
