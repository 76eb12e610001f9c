#include "runtime_utils/PrivateConfig.h"

#include "platform/sys_path.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

// The string value of a member, or null when the member is absent or not a string.
const char* string_of(const cJSON* item) {
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : nullptr;
}

// Logs and stores a top-level text member; a member of another type is skipped.
void take_text(const cJSON* item, std::string* out) {
    const char* v = string_of(item);
    if (!v)
        return;
    std::printf("CONFIG_FILE: %s:%s\n", item->string, v);
    *out = v;
}

// "Language" and "Optional": name to state code, first occurrence of a name wins.
void take_states(const cJSON* object, std::unordered_map<std::string, std::uint8_t>* out) {
    if (!cJSON_IsObject(object))
        return;
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, object) {
        const char* v = string_of(entry);
        if (!v || !entry->string)
            continue;
        std::printf("CONFIG_FILE: %s:%s\n", entry->string, v);
        out->emplace(entry->string, PrivateConfig::state_code(v));
    }
}

} // namespace

std::uint8_t PrivateConfig::state_code(const char* text) {
    if (!text)
        return kEnable;
    if (std::strcmp(text, "Enable") == 0)
        return kEnable;
    if (std::strcmp(text, "Disable") == 0)
        return kDisable;
    if (std::strcmp(text, "Default") == 0)
        return kDefault;
    return kEnable;
}

void PrivateConfig::reset() {
    product_names_.clear();
    has_product_ = false;
    optional_states_.clear();
    language_states_.clear();
    company_.clear();
    file_name_.clear();
    website_.clear();
    sample_rate_.clear();
    memory_depth_.clear();
}

bool PrivateConfig::load(const std::string& path) {
    reset();
    if (path.empty())
        return false;
    struct stat st;
    if (::stat(osc::sys_path(path).c_str(), &st) != 0)
        return false;
    const std::string text = read_file(path);
    if (text.empty())
        return false;
    parse(text);
    return true;
}

std::string PrivateConfig::read_file(const std::string& path) {
    std::ifstream in(osc::sys_path(path), std::ios::binary);
    if (!in)
        return {};
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return {};
    return text;
}

void PrivateConfig::parse(const std::string& text) {
    cJSON* root = cJSON_Parse(text.c_str());
    if (!root)
        return;
    if (cJSON_IsObject(root)) {
        const cJSON* company = cJSON_GetObjectItem(root, "Company");
        const cJSON* product = cJSON_GetObjectItem(root, "Product");
        const cJSON* file_name = cJSON_GetObjectItem(root, "FileName");
        const cJSON* website = cJSON_GetObjectItem(root, "Website");
        const cJSON* optional = cJSON_GetObjectItem(root, "Optional");
        const cJSON* language = cJSON_GetObjectItem(root, "Language");
        const cJSON* hardware = cJSON_GetObjectItem(root, "Hardware");

        take_text(company, &company_);
        if (cJSON_IsObject(product)) {
            const cJSON* entry = nullptr;
            cJSON_ArrayForEach(entry, product) {
                const char* v = string_of(entry);
                if (!v || !entry->string)
                    continue;
                std::printf("CONFIG_FILE: %s:%s\n", entry->string, v);
                product_names_.emplace(entry->string, v);
                has_product_ = true;
            }
        }
        take_text(file_name, &file_name_);
        take_states(language, &language_states_);
        take_text(website, &website_);
        take_states(optional, &optional_states_);
        if (cJSON_IsObject(hardware)) {
            if (const char* v = string_of(cJSON_GetObjectItem(hardware, "SampleRate")))
                sample_rate_ = v;
            if (const char* v = string_of(cJSON_GetObjectItem(hardware, "MemoryDepth")))
                memory_depth_ = v;
        }
    }
    cJSON_Delete(root);
}

std::string PrivateConfig::find_product_name(const std::string& bandwidth) const {
    std::printf("CONFIG_FILE: bandwidth = %s\r\n", bandwidth.c_str());
    if (bandwidth.empty())
        return {};
    auto it = product_names_.find(bandwidth);
    return it == product_names_.end() ? std::string() : it->second;
}

std::uint8_t PrivateConfig::get_language_state(const std::string& name) const {
    if (name.empty())
        return kDefault;
    auto it = language_states_.find(name);
    return it == language_states_.end() ? kDefault : it->second;
}

std::uint8_t PrivateConfig::get_optional_ui(const std::string& name) const {
    if (name.empty())
        return kDefault;
    auto it = optional_states_.find(name);
    return it == optional_states_.end() ? kDefault : it->second;
}
