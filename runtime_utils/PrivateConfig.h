#pragma once
// The product configuration: one optional JSON file on the application partition that lets a
// product variant override the manufacturer text, name the product per bandwidth text, set the
// default base name of saved files, hide language packages and optional features, and replace
// two status-bar texts. Loaded once at start-up (by the product identity) before any worker
// thread exists, then only read, without a lock; getters return copies.
//
// Member names of the top-level object and of "Hardware" match without regard to case; names
// inside "Product", "Language" and "Optional" and the state texts match exactly. An entry whose
// value is not a JSON string is skipped.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>
#include <string>
#include <unordered_map>

// Instrument path of the product configuration file.
inline constexpr const char* PRODUCT_CONFIG_PATH = "/run/media/mmcblk0p7/system_info.json";

class PrivateConfig : public Singleton_template<PrivateConfig> {
public:
    // State codes of "Language" and "Optional" entries.
    static constexpr std::uint8_t kEnable = 0;
    static constexpr std::uint8_t kDisable = 1;
    static constexpr std::uint8_t kDefault = 2;  // also the answer for a name without entry

    // Resets every member, then reads and parses the file at an instrument path. True when the
    // file existed and was not empty, also when its text is not valid JSON (the members then
    // keep their reset values).
    bool load(const std::string& path);
    // The whole file at an instrument path; empty when it cannot be read.
    std::string read_file(const std::string& path);
    // Fills the members from JSON text; invalid text changes nothing.
    void parse(const std::string& text);

    std::string get_company() const { return company_; }
    std::string get_file_name() const { return file_name_; }
    std::string get_website() const { return website_; }
    std::string get_sample_rate() const { return sample_rate_; }
    std::string get_memory_depth() const { return memory_depth_; }
    // True once "Product" gave an entry; the UTILITY window then offers no tunnel page.
    bool has_product() const { return has_product_; }
    // The product name configured for a bandwidth text ("200M"); empty when there is none.
    std::string find_product_name(const std::string& bandwidth) const;
    // State code of a language package by display name; kDefault for empty or unlisted names.
    std::uint8_t get_language_state(const std::string& name) const;
    // State code of an optional feature ("WiFi"); kDefault for empty or unlisted names.
    std::uint8_t get_optional_ui(const std::string& name) const;

    // Code of a state text: "Enable" 0, "Disable" 1, "Default" 2; any other text 0.
    static std::uint8_t state_code(const char* text);

private:
    friend class Singleton_template<PrivateConfig>;
    PrivateConfig() = default;

    void reset();

    std::unordered_map<std::string, std::string> product_names_;
    std::unordered_map<std::string, std::uint8_t> optional_states_;
    std::unordered_map<std::string, std::uint8_t> language_states_;
    std::string company_;
    std::string file_name_;
    std::string website_;
    std::string sample_rate_;
    std::string memory_depth_;
    bool has_product_ = false;
};
