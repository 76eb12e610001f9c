#pragma once
// Who this instrument is: serial number, processor serial, hardware version, manufacture date,
// model name and bandwidth text by serial prefix, product name, manufacturer text of the
// identification reply and default base name of saved files.
//
// One object, created once by the core initialisation before the worker threads start and only
// read afterwards (no lock). Its texts are filled at creation, so the pointers the text
// operations return stay valid and unchanged for the life of the process; only the branding
// texts and the OEM flag change, when load_branding runs.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct DeviceIdentity;

// Instrument path of the branding file.
inline constexpr const char* BRANDING_FILE_PATH = "/run/media/mmcblk0p7/system_information.txt";

class system_info_control {
public:
    // Loads the product configuration, builds the object from the device identity record, the
    // processor serial and the FPGA's version registers, and publishes it. Always true. A
    // second call (a test simulating a restart) publishes a new object; the old one is kept so
    // that pointers taken from it stay valid.
    static bool create();

    // An object from given parts (create uses it; tests build identities with it). Fills the
    // manufacturer, file-name and date texts from the loaded product configuration.
    system_info_control(const DeviceIdentity& id, const std::string& arm_sn, std::uint32_t hw_version);
    system_info_control(const system_info_control&) = delete;
    system_info_control& operator=(const system_info_control&) = delete;

    // The serial number (may be empty).
    const char* get_serial_number() const { return serial_number_; }
    const char* get_arm_sn() const { return arm_sn_; }
    // "V%d.%02d.%04d" of the hardware version number.
    std::string get_hw_version() const;
    std::uint32_t get_hw_version_number() const { return hw_version_; }
    // Model name by serial prefix ("TALVENOXA" for a serial shorter than 5 characters,
    // "KEVA-X" for a prefix without model entry).
    const char* get_model_name() const;
    // The analog bandwidth in Hz used by the acquisition and time-base limits: 200 MHz for
    // every model.
    std::uint32_t get_bandwidth_hz() const { return 200000000u; }
    // Bandwidth text by serial prefix ("200M" for a serial shorter than 5 characters, "500M"
    // for a prefix without bandwidth entry): a key of the configuration's product names.
    std::string get_bandwidth_text() const;
    // "%d/%d/%d" of year, month and day.
    const char* get_manufacture_date() const { return date_text_; }

    // Reads the branding file into the branding texts and the OEM flag.
    void load_branding();
    bool is_oem() const { return oem_.load(); }
    std::string get_branding_logo() const;
    std::string get_branding_product() const;

    // Texts behind get_idn_manufacturer and get_default_file_name.
    const char* company_text() const { return company_text_; }
    const char* default_file_name() const { return file_name_text_; }

private:
    char serial_number_[16] = {};
    std::uint16_t year_ = 0;
    std::uint8_t month_ = 0;
    std::uint8_t day_ = 0;
    mutable std::mutex branding_mtx_;
    char branding_logo_[128] = {};
    char branding_product_[128] = {};
    std::atomic<bool> oem_{false};
    std::uint32_t hw_version_ = 0;

    char arm_sn_[64] = {};
    char company_text_[64] = {};
    char file_name_text_[64] = {};
    char date_text_[50] = {};
};

// The published object; null before system_info_control::create.
system_info_control* get_system_info_control();

// Configured product name for the object's bandwidth text, else its model name.
std::string product_name(const system_info_control* info);

// Manufacturer field of the identification reply: the configured "Company", else "TECHNOLOGY"
// for an OEM branding and "TAVELLO TECHNOLOGY" otherwise.
const char* get_idn_manufacturer();

// Base name for saved files without a user-given name: the configured "FileName", else
// "Qorx001". Callers append their own extension and numbering.
const char* get_default_file_name();
