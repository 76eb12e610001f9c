#include "core/utils/system_info_control.h"

#include "core/utils/DeviceIdentity.h"
#include "runtime_utils/PrivateConfig.h"
#include "core/hardware/hw_interface.h"
#include "data/language/language_text_line.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

namespace {

struct ModelRow {
    std::string_view prefix;
    const char* model;      // null: no model of its own ("KEVA-X")
    const char* bandwidth;  // null: the default bandwidth text
};

// Serial prefixes in the order they are compared.
constexpr ModelRow kModels[] = {
    {"ZVQ41", "TALVEN-P1", "100M"}, {"ZVQ42", "TALVEN-P2", "200M"}, {"ZVQ43", "TALVEN-P3", "100M"},
    {"ZVQ44", "TALVEN-P4", "200M"}, {"ZVQ61", "TALVEN-Q1", "80M"},  {"ZVQ62", "TALVEN-Q2", "150M"},
    {"ZVQ63", "TALVEN-Q3", "80M"},  {"ZVQ64", "TALVEN-Q4", "150M"}, {"ZKR41", "KEVA-1", "100M"},
    {"ZKR42", "KEVA-2", "200M"},    {"ZKR43", "KEVA-3", "300M"},    {"ZKR52", "CORVAN-1", "250M"},
    {"ZKR53", "CORVAN-2", "350M"},  {"ZKR55", "CORVAN-3", "500M"},  {"ZNW52", "CORVAN-H1", "200M"},
    {"ZNW53", "CORVAN-H2", "350M"}, {"ZNW55", "CORVAN-H3", "500M"}, {"ZTL37", "TALVEN-R1", nullptr},
    {"ZTL38", "TALVEN-R2", nullptr}, {"ZTL3A", "TALVEN-R3", nullptr}, {"ZTL3B", "TALVEN-R4", nullptr},
    {"ZNW71", "DRELL-1", "350M"},   {"ZNW72", "DRELL-2", "500M"},   {"ZNW73", "DRELL-3", "1000M"},
    {"ZNW31", "BRISKA-1", "150M"},  {"ZNW32", "BRISKA-2", "200M"},  {"ZNW33", "BRISKA-1S", "150M"},
    {"ZNW34", "BRISKA-2S", "200M"}, {"ZNW35", "BRISKA-3", "250M"},  {"ZNW36", "BRISKA-3S", "250M"},
    {"ZNW37", "ESKAR-1", "250M"},   {"ZVQ65", "TALVEN-S1", "150M"}, {"ZVQ66", "TALVEN-S2", "150M"},
    {"ZVQ40", nullptr, "70M"},      {"ZVQ45", nullptr, "70M"},
};

constexpr std::size_t kPrefixLen = 5;
constexpr const char* kShortSerialModel = "TALVENOXA";
constexpr const char* kUnknownModel = "KEVA-X";
constexpr const char* kShortSerialBandwidth = "200M";
constexpr const char* kUnknownBandwidth = "500M";
constexpr const char* kDefaultFileName = "Qorx001";

const ModelRow* find_model(const char* serial) {
    if (std::strlen(serial) < kPrefixLen)
        return nullptr;
    const std::string_view prefix(serial, kPrefixLen);
    for (const ModelRow& row : kModels) {
        if (row.prefix == prefix)
            return &row;
    }
    return nullptr;
}

// Copies text into a fixed field, cut at a UTF-8 character boundary so that it fits with
// its terminating NUL.
template <std::size_t N>
void copy_field(char (&field)[N], std::string text) {
    cut_utf8(&text, N - 1);
    std::memcpy(field, text.c_str(), text.size() + 1);
}

std::atomic<system_info_control*> g_info{nullptr};

} // namespace

system_info_control::system_info_control(const DeviceIdentity& id, const std::string& arm_sn,
                                         std::uint32_t hw_version)
    : year_(id.year), month_(id.month), day_(id.day), hw_version_(hw_version) {
    copy_field(serial_number_, id.serial_number.substr(0, SERIAL_NUMBER_MAX));
    copy_field(arm_sn_, arm_sn);
    const PrivateConfig& cfg = PrivateConfig::instance();
    copy_field(company_text_, cfg.get_company());
    const std::string file_name = cfg.get_file_name();
    copy_field(file_name_text_, file_name.empty() ? std::string(kDefaultFileName) : file_name);
    std::snprintf(date_text_, sizeof date_text_, "%d/%d/%d", int(year_), int(month_), int(day_));
}

bool system_info_control::create() {
    PrivateConfig::instance().load(PRODUCT_CONFIG_PATH);
    hw_interface* hw = get_hw_interface();
    const std::uint32_t version = hw ? hw->get_fpga_version() : 0;
    // Never destroyed: callers keep the pointer and the texts for the life of the process.
    auto* info = new system_info_control(read_device_identity(), read_processor_serial(), version);
    g_info.store(info);
    return true;
}

system_info_control* get_system_info_control() { return g_info.load(); }

std::string system_info_control::get_hw_version() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "V%d.%02d.%04d", int(hw_version_ / 1000000u),
                  int((hw_version_ % 1000000u) / 10000u), int(hw_version_ % 10000u));
    return buf;
}

const char* system_info_control::get_model_name() const {
    if (std::strlen(serial_number_) < kPrefixLen)
        return kShortSerialModel;
    const ModelRow* row = find_model(serial_number_);
    return row && row->model ? row->model : kUnknownModel;
}

std::string system_info_control::get_bandwidth_text() const {
    if (std::strlen(serial_number_) < kPrefixLen)
        return kShortSerialBandwidth;
    const ModelRow* row = find_model(serial_number_);
    return row && row->bandwidth ? row->bandwidth : kUnknownBandwidth;
}

void system_info_control::load_branding() {
    std::lock_guard<std::mutex> lk(branding_mtx_);
    branding_logo_[0] = '\0';
    branding_product_[0] = '\0';
    oem_.store(false);
    const std::string path = osc::sys_path(BRANDING_FILE_PATH);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::ifstream in(path);
    if (!in) {
        std::fputs("Can not open file!\n", stderr);
        return;
    }
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view kLogo = "Logo:", kProduct = "Product:";
        if (line.size() > kLogo.size() && line.compare(0, kLogo.size(), kLogo) == 0)
            copy_field(branding_logo_, line.substr(kLogo.size()));
        else if (line.size() > kProduct.size() && line.compare(0, kProduct.size(), kProduct) == 0)
            copy_field(branding_product_, line.substr(kProduct.size()));
    }
    oem_.store(branding_product_[0] != '\0');
}

std::string system_info_control::get_branding_logo() const {
    std::lock_guard<std::mutex> lk(branding_mtx_);
    return branding_logo_;
}

std::string system_info_control::get_branding_product() const {
    std::lock_guard<std::mutex> lk(branding_mtx_);
    return branding_product_;
}

std::string product_name(const system_info_control* info) {
    if (!info)
        return {};
    const std::string bw = info->get_bandwidth_text();
    const std::string name = PrivateConfig::instance().find_product_name(bw);
    std::printf("product_name: bw = %s, %s\r\n", bw.c_str(), name.c_str());
    return name.empty() ? std::string(info->get_model_name()) : name;
}

const char* get_idn_manufacturer() {
    const system_info_control* info = get_system_info_control();
    if (info && info->company_text()[0] != '\0')
        return info->company_text();
    return info && info->is_oem() ? "TECHNOLOGY" : "TAVELLO TECHNOLOGY";
}

const char* get_default_file_name() {
    const system_info_control* info = get_system_info_control();
    return info ? info->default_file_name() : kDefaultFileName;
}
