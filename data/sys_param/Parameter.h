#pragma once
// One typed parameter of the earlier mechanism.
#include "data/sys_param/ParameterBase.h"
#include "data/sys_param/eeprom_region.h"

#include <cstring>
#include <functional>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <type_traits>
#include <vector>

class kel_obj;

bool parameter_save_text(const std::string& name, const std::string& text);
bool parameter_eeprom_write(std::uint32_t addr, const void* src, std::uint32_t len);
bool parameter_eeprom_read(std::uint32_t addr, void* dst, std::uint32_t len);
bool parameter_notify_views(const std::vector<kel_obj*>& views);

template <typename T>
class Parameter : public ParameterBase {
public:
    using check_fn = std::function<bool(T&)>;
    using default_fn = std::function<void(T&)>;

    Parameter(int storage, std::string name, check_fn check, default_fn def, bool resettable)
        : storage_(storage), name_(std::move(name)), check_(std::move(check)),
          default_(std::move(def)), resettable_(resettable) {
        default_(value_);
    }

    int storage() const override { return storage_; }
    std::string name() const override { return name_; }
    std::uint32_t size() const override { return sizeof(T); }
    std::uint32_t eeprom_addr() const { return addr_; }

    T get() {
        std::lock_guard<std::mutex> g(mtx_);
        T v = value_;
        check_(v);
        return v;
    }

    void set(T v, bool notify) {
        check_(v);
        if (!same(v, value_)) {
            std::lock_guard<std::mutex> g(mtx_);
            value_ = v;
            persist();
        }
        notify_views(notify);
    }

    std::string to_text() override {
        std::ostringstream s;
        s << name_ << ":";
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&value_);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            s << std::hex << std::setw(2) << std::setfill('0') << static_cast<int>(b[i]);
        s << ";\n";
        return s.str();
    }

    bool reset_default(bool persist_it) override {
        if (persist_it && !resettable_)
            return true;
        T tmp;
        default_(tmp);
        check_(tmp);
        if (!same(tmp, value_)) {
            std::lock_guard<std::mutex> g(mtx_);
            value_ = tmp;
            if (persist_it)
                persist();
        }
        notify_views(persist_it);
        return true;
    }

    bool load(const std::string& text, bool persist_it) override {
        if (text.empty()) {
            if (storage_ != 1)
                return true;
            if (addr_ > 2047)
                return false;
            std::lock_guard<std::mutex> g(mtx_);
            T tmp = value_;
            if (!parameter_eeprom_read(addr_, &tmp, sizeof(T)))
                return false;
            check_(tmp);
            value_ = tmp;
            return true;
        }
        std::string prefix = name_ + ":";
        std::size_t at = text.find(prefix);
        std::size_t end = text.find(';');
        if (at == std::string::npos || end == std::string::npos || end < at + prefix.size()) {
            std::fprintf(stderr, "param val error!\n");
            return false;
        }
        std::string hex = text.substr(at + prefix.size(), end - at - prefix.size());
        if (hex.empty() || hex.size() != 2 * sizeof(T))
            return false;
        T tmp = value_;
        unsigned char* b = reinterpret_cast<unsigned char*>(&tmp);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            std::istringstream s(hex.substr(2 * i, 2));
            unsigned v = 0;
            if (!(s >> std::hex >> v))
                v = 0;
            b[i] = static_cast<unsigned char>(v & 0xFF);
        }
        check_(tmp);
        if (!same(tmp, value_)) {
            std::lock_guard<std::mutex> g(mtx_);
            value_ = tmp;
            if (persist_it)
                persist();
        }
        return true;
    }

    bool alloc_eeprom(std::uint32_t* counter) override {
        if (storage_ != 1) {
            addr_ = 2048;
            return true;
        }
        std::uint32_t end = *counter + sizeof(T);
        if (end > EEPROM_REGION_END) {
            addr_ = 2048;
            return false;
        }
        addr_ = *counter;
        *counter = end;
        return true;
    }

    bool save_file() { return parameter_save_text(name_, to_text()); }

    bool notify_views(bool notify) {
        if (notify) {
            std::vector<kel_obj*> copy;
            {
                std::lock_guard<std::mutex> g(mtx_);
                copy = views_;
            }
            parameter_notify_views(copy);
        }
        return notify;
    }

private:
    static bool same(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

    void persist() {
        if (storage_ == 1) {
            if (addr_ <= 2047)
                parameter_eeprom_write(addr_, &value_, sizeof(T));
        } else if (storage_ == 0) {
            save_file();
        }
    }

    int storage_;
    std::string name_;
    check_fn check_;
    default_fn default_;
    bool resettable_;
    T value_{};
    std::uint32_t addr_ = 2048;
    std::mutex mtx_;
    std::vector<kel_obj*> views_;
};

template <typename T, bool = std::is_enum_v<T>>
struct parameter_int_of {
    using type = T;
};
template <typename T>
struct parameter_int_of<T, true> {
    using type = std::underlying_type_t<T>;
};

// Clamps into [min, max] with an unsigned compare; true when nothing was clamped.
template <typename T>
std::function<bool(T&)> create_check_function(T min, T max) {
    return [min, max](T& v) {
        using U = std::make_unsigned_t<typename parameter_int_of<T>::type>;
        if (static_cast<U>(v) < static_cast<U>(min)) {
            v = min;
            return false;
        }
        if (static_cast<U>(v) > static_cast<U>(max)) {
            v = max;
            return false;
        }
        return true;
    };
}

template <typename T>
std::function<void(T&)> create_default_set_function(T def) {
    return [def](T& v) { v = def; };
}
