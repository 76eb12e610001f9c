#pragma once
// The earlier parameter mechanism (kept beside the cells, used by nothing but its
// self-test): typed parameters in a name-ordered registry with their own EEPROM layout
// check and text files under "/run_parameter/".
#include <cstdint>
#include <string>

class ParameterBase {
public:
    virtual ~ParameterBase() = default;
    virtual int storage() const = 0;
    virtual std::string name() const = 0;
    virtual std::uint32_t size() const = 0;
    virtual std::string to_text() = 0;
    virtual bool reset_default(bool persist) = 0;
    virtual bool load(const std::string& text, bool persist) = 0;
    virtual bool alloc_eeprom(std::uint32_t* counter) = 0;
};

constexpr const char* PARAMETER_DIR = "/run_parameter/";
