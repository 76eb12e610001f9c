#pragma once
// Registry of the earlier parameters, in name order: EEPROM addresses, layout check,
// start-up load and setup text files.
#include "data/sys_param/ParameterBase.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class ParameterManager : public Singleton_template<ParameterManager> {
public:
    bool parameter_register(const std::string& name, ParameterBase* p);
    bool parameter_unregister(const std::string& name);
    bool init();
    bool alloc_eeprom();
    bool reset_all(bool persist);
    bool check_layout();
    bool update_checksum();
    bool load_all();
    bool load_file(const std::string& path, ParameterBase* p);
    bool save_to_file(const std::string& path);
    bool load_from_file(const std::string& path);

    bool initialized() const { return initialized_; }
    ParameterBase* find(const std::string& name);
    // Forgets every parameter (tests).
    void reset_for_test();

private:
    friend class Singleton_template<ParameterManager>;
    ParameterManager() = default;
    ~ParameterManager() override;

    bool initialized_ = false;
    std::uint8_t digest_[16] = {};
    std::map<std::string, ParameterBase*> registry_;
    std::mutex mtx_;
};

template <typename T>
class Parameter;
struct sParam;
enum eParam : std::int32_t;

Parameter<unsigned char>* create_parameter(int storage, const std::string& name, unsigned char def,
                                           unsigned char min, unsigned char max, bool resettable);
Parameter<eParam>* create_parameter(int storage, const std::string& name, eParam def, eParam min,
                                    eParam max, bool resettable);
Parameter<sParam>* create_parameter(int storage, const std::string& name,
                                    std::function<bool(sParam&)> check,
                                    std::function<void(sParam&)> def, bool resettable);

void parameter_self_test();
