#include "data/sys_param/ParameterManager.h"

#include "data/sys_param/Parameter.h"
#include "data/sys_param/ViewUpdateManager.h"
#include "platform/atomic_file.h"
#include "data/sys_param/dev_eeprom.h"
#include "runtime_utils/md5.h"
#include "data/sys_param/sParam.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

const char* eParam_name(eParam v) {
    static constexpr const char* names[] = {"eParam_0", "eParam_1", "eParam_2", "eParam_3"};
    return v >= eParam_0 && v <= eParam_3 ? names[v] : "";
}

bool parameter_save_text(const std::string& name, const std::string& text) {
    std::filesystem::path dir = osc::sys_path(PARAMETER_DIR);
    std::error_code ec;
    if (!std::filesystem::exists(dir) && !std::filesystem::create_directories(dir, ec)) {
        std::cerr << "Failed to create directory: " << PARAMETER_DIR << "\n";
        return false;
    }
    std::printf("content = %s\r\n", text.c_str());
    if (write_file_atomic(osc::sys_path(std::string(PARAMETER_DIR) + name), text.data(),
                          text.size()) != 0) {
        std::cerr << "Can not open file!\n";
        return false;
    }
    return true;
}

bool parameter_eeprom_write(std::uint32_t addr, const void* src, std::uint32_t len) {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        std::cerr << "eeprom is null!" << std::endl;
        return false;
    }
    return dev->write(addr, src, len) > 0;
}

bool parameter_eeprom_read(std::uint32_t addr, void* dst, std::uint32_t len) {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        std::cerr << "eeprom is null!" << std::endl;
        return false;
    }
    return dev->read(addr, dst, len) > 0;
}

bool parameter_notify_views(const std::vector<kel_obj*>& views) {
    return ViewUpdateManager::instance().push(views);
}

ParameterManager::~ParameterManager() = default;

bool ParameterManager::parameter_register(const std::string& name, ParameterBase* p) {
    if (!p || name.empty())
        return false;
    std::lock_guard<std::mutex> g(mtx_);
    if (!registry_.emplace(name, p).second) {
        std::cerr << "Parameter " << name << " register failed !" << std::endl;
        return false;
    }
    return true;
}

bool ParameterManager::parameter_unregister(const std::string& name) {
    if (name.empty())
        return false;
    std::lock_guard<std::mutex> g(mtx_);
    auto it = registry_.find(name);
    if (it == registry_.end()) {
        std::cerr << "Parameter " << name << " unregister failed !" << std::endl;
        return false;
    }
    delete it->second;
    registry_.erase(it);
    return true;
}

ParameterBase* ParameterManager::find(const std::string& name) {
    auto it = registry_.find(name);
    return it == registry_.end() ? nullptr : it->second;
}

bool ParameterManager::init() {
    if (initialized_) {
        std::cout << "ParameterManager have been initialized!" << std::endl;
        return false;
    }
    initialized_ = true;
    alloc_eeprom();
    reset_all(false);
    load_all();
    return true;
}

bool ParameterManager::alloc_eeprom() {
    if (!initialized_) {
        std::cout << "Parameters not initialized !" << std::endl;
        return false;
    }
    std::uint32_t counter = EEPROM_REGION_START;
    bool ok = true;
    for (auto& kv : registry_) {
        ok = kv.second->alloc_eeprom(&counter);
        if (!ok)
            std::cout << "EEPROM ERROR: " << kv.first << " address overflow size:"
                      << kv.second->size() << std::endl;
    }
    return ok;
}

bool ParameterManager::reset_all(bool persist) {
    for (auto& kv : registry_)
        if (!kv.second->reset_default(persist))
            std::cout << "Parameter " << kv.first << " reset default value failed !" << std::endl;
    return true;
}

bool ParameterManager::check_layout() {
    if (!initialized_ || registry_.empty())
        return false;
    std::string text;
    for (auto& kv : registry_)
        if (kv.second->storage() == 1 && !kv.first.empty())
            text += kv.first + std::to_string(kv.second->size());
    osc::md5_digest(text.data(), text.size(), digest_);
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev)
        return false;
    std::uint8_t stored[16] = {};
    dev->read(EEPROM_DIGEST_ADDR, stored, sizeof stored);
    return std::memcmp(stored, digest_, sizeof stored) == 0;
}

bool ParameterManager::update_checksum() {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        std::cerr << "eeprom is null !" << std::endl;
        return false;
    }
    dev->write(EEPROM_DIGEST_ADDR, digest_, sizeof digest_);
    return true;
}

bool ParameterManager::load_all() {
    if (!initialized_ || registry_.empty())
        return false;
    bool ok = check_layout();
    for (auto& kv : registry_) {
        if (ok && kv.second->storage() == 1)
            kv.second->load("", false);
        else if (kv.second->storage() == 0)
            load_file(std::string(PARAMETER_DIR) + kv.first, kv.second);
    }
    if (!ok)
        update_checksum();
    return true;
}

bool ParameterManager::load_file(const std::string& path, ParameterBase* p) {
    if (path.empty() || !p)
        return false;
    std::error_code ec;
    std::filesystem::path host = osc::sys_path(path);
    if (!std::filesystem::is_regular_file(host, ec) || std::filesystem::file_size(host, ec) == 0)
        return false;
    std::ifstream f(host, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string text = ss.str();
    text = text.substr(0, text.find('\0'));
    std::printf("paramstr = %s\r\n", text.c_str());
    return p->load(text, false);
}

bool ParameterManager::save_to_file(const std::string& path) {
    std::filesystem::path host = osc::sys_path(path);
    std::error_code ec;
    if (host.has_parent_path() && !std::filesystem::exists(host.parent_path()) &&
        !std::filesystem::create_directories(host.parent_path(), ec)) {
        std::cerr << "Failed to create directory: " << host.parent_path().string() << "\n";
        return false;
    }
    std::string text;
    for (auto& kv : registry_)
        text += kv.second->to_text();
    if (write_file_atomic(host.string(), text.data(), text.size()) != 0) {
        std::cerr << "Can not open file!\n";
        return false;
    }
    return true;
}

bool ParameterManager::load_from_file(const std::string& path) {
    std::error_code ec;
    std::filesystem::path host = osc::sys_path(path);
    if (!std::filesystem::is_regular_file(host, ec))
        return false;
    std::ifstream f(host);
    if (!f) {
        std::cerr << "Can not open file!\n";
        return false;
    }
    std::string line;
    while (std::getline(f, line)) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            std::cerr << "file error!\n";
            return false;
        }
        if (ParameterBase* p = find(line.substr(0, colon)))
            p->load(line, true);
    }
    return true;
}

void ParameterManager::reset_for_test() {
    std::lock_guard<std::mutex> g(mtx_);
    for (auto& kv : registry_)
        delete kv.second;
    registry_.clear();
    initialized_ = false;
}

namespace {

template <typename P>
P* register_new(P* p, const std::string& name) {
    if (!ParameterManager::instance().parameter_register(name, p))
        std::cerr << "parameter_register failed!\n";
    return p;
}

} // namespace

Parameter<unsigned char>* create_parameter(int storage, const std::string& name, unsigned char def,
                                           unsigned char min, unsigned char max, bool resettable) {
    return register_new(new Parameter<unsigned char>(storage, name, create_check_function(min, max),
                                                     create_default_set_function(def), resettable),
                        name);
}

Parameter<eParam>* create_parameter(int storage, const std::string& name, eParam def, eParam min,
                                    eParam max, bool resettable) {
    return register_new(new Parameter<eParam>(storage, name, create_check_function(min, max),
                                              create_default_set_function(def), resettable),
                        name);
}

Parameter<sParam>* create_parameter(int storage, const std::string& name,
                                    std::function<bool(sParam&)> check,
                                    std::function<void(sParam&)> def, bool resettable) {
    return register_new(
        new Parameter<sParam>(storage, name, std::move(check), std::move(def), resettable), name);
}

void parameter_self_test() {
    auto* p1 = create_parameter(0, "param1", 0, 0, 20, true);
    auto* p2 = create_parameter(0, "param2", eParam_0, eParam_0, eParam_3, true);
    auto* p3 = create_parameter(
        0, "param3",
        [](sParam& v) {
            if (v.v1 > 10)
                v.v1 = 10;
            if (v.v2 < 0)
                v.v2 = -10;
            if (v.v3 > 1.0)
                v.v3 = 1.0;
            return true;
        },
        [](sParam& v) { v = sParam(0, 10, 0.5); }, true);
    ParameterManager::instance().init();
    unsigned char a = p1->get();
    eParam b = p2->get();
    sParam c = p3->get();
    std::printf("p1 = %d, p2 = %s, p3.v1 = %d, p3.v2 = %d, p3.v3 = %f\r\n", a, eParam_name(b), c.v1,
                c.v2, c.v3);
    p1->set(static_cast<unsigned char>(a + 1), true);
    p2->set(eParam_3, true);
    p3->set(sParam(static_cast<std::uint8_t>(c.v1 + 1), c.v2 + 1, c.v3 + 0.01), true);
}
