#pragma once
// Member definitions of DataCellIO<T>; included only where the template is instantiated.
#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_lock.h"
#include "data/sys_param/cell_value_traits.h"
#include "base/console_log.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

template <typename T>
DataCellIO<T>::DataCellIO(int storage, const char* name, T* value, std::uint32_t size,
                          hook_t check, hook_t default_hook, T def, T min, T max, bool detached,
                          bool resettable)
    : DataCellBase(storage, name, size, true, false, resettable, detached, value), check_(check),
      default_hook_(default_hook), default_(new T(def)), min_(new T(min)), max_(new T(max)) {
    *value = def;
    register_and_allocate();
}

template <typename T>
DataCellIO<T>::DataCellIO(int storage, const char* name, std::uint32_t size, T* buffer,
                          hook_t check, hook_t default_hook, bool detached, bool resettable)
    : DataCellBase(storage, name, size, false, true, resettable, detached, buffer), check_(check),
      default_hook_(default_hook) {
    register_and_allocate();
}

template <typename T>
bool DataCellIO<T>::tostr(char* buf, std::uint32_t capacity) {
    if (storage_ < 0)
        return false;
    if (!buf || capacity == 0)
        return false;
    std::memset(buf, 0, capacity);
    if (raw_) {
        static constexpr char digits[] = "0123456789ABCDEF";
        int head = std::snprintf(buf, capacity, "%s:", name_.c_str());
        if (head < 0 || static_cast<std::uint32_t>(head) + 3 > capacity)
            return false;
        std::uint32_t room = capacity - 3 - static_cast<std::uint32_t>(head);
        std::uint32_t n = size_ < room / 2 ? size_ : room / 2;
        const unsigned char* bytes = static_cast<const unsigned char*>(value_);
        char* p = buf + head;
        for (std::uint32_t i = 0; i < n; ++i) {
            *p++ = digits[bytes[i] >> 4];
            *p++ = digits[bytes[i] & 0x0F];
        }
        *p++ = ';';
        *p++ = '\n';
        return std::strlen(buf) < capacity;
    }
    char val[400];
    cell_traits::format(val, sizeof val, *value_ptr());
    int n = std::snprintf(buf, capacity, "%s:%s;\n", name_.c_str(), val);
    return n >= 0 && static_cast<std::uint32_t>(n) < capacity;
}

template <typename T>
bool DataCellIO<T>::terminate_text() {
    if constexpr (std::is_same_v<T, char>) {
        if (raw_ && size_ > 0) {
            char* text = static_cast<char*>(value_);
            if (text[size_ - 1] != '\0') {
                text[size_ - 1] = '\0';
                return false;
            }
        }
    }
    return true;
}

template <typename T>
bool DataCellIO<T>::loadstr_impl(char** cursor, bool notify, bool persist) {
    if (!cursor || !*cursor)
        return false;
    bool result = true;
    {
        CELL_LOCK("loadstr");
        std::string prefix = name_ + ":";
        if (std::strncmp(*cursor, prefix.c_str(), prefix.size()) != 0)
            return false;
        if (persist)
            join_store_batch();
        // A line that does not hold a value leaves the cell at its default. A scalar cell is
        // written once, with the value it ends at: an unlocked reader (see get) never meets the
        // default on the way from the old setting to the loaded one.
        T fallback{};
        if (has_default_ && default_)
            std::memcpy(&fallback, default_.get(), sizeof(T));
        if (raw_) {
            if (has_default_ && default_)
                std::memcpy(value_, default_.get(), sizeof(T));
            else
                std::memset(value_, 0, size_);
        }
        std::uint32_t len = 0;
        char* text = find_value(cursor, *cursor + prefix.size(), &len, prefix.c_str(), ";");
        if (!text) {
            if (!raw_)
                *value_ptr() = fallback;
            return false;
        }
        if (raw_) {
            std::uint32_t n = len / 2;
            if (n > size_) {
                std::memset(value_, 0, size_);
                return false;
            }
            // Decode into a scratch buffer: the value must not pass through half states
            // that an unlocked reader could see as a different setting.
            std::unique_ptr<unsigned char[]> tmp(new unsigned char[n + 1]());
            unsigned got = hex_str_to_bytes(text, tmp.get(), n);
            std::memcpy(value_, tmp.get(), got);
            result = terminate_text();
        } else {
            // A value outside the cell's range is clamped as the setter clamps it; one that is
            // not a number is refused (the cell keeps its default). Either way the load is told.
            T v = fallback;
            cell_traits::parse(text, &v);
            if (cell_traits::is_nan(v)) {
                *value_ptr() = fallback;
                result = false;
            } else {
                // The cell's own default always stands (some lie outside the range on
                // purpose, as a "none" mark).
                const bool is_default = default_ && v == *default_;
                if (min_ && max_ && !is_default) {
                    if (cell_traits::greater(v, *max_)) {
                        v = *max_;
                        result = false;
                    } else if (cell_traits::less(v, *min_)) {
                        v = *min_;
                        result = false;
                    }
                }
                *value_ptr() = v;
            }
        }
        if (persist) {
            if (!persist_if_changed())
                result = false;
        } else {
            mark_stored_from_value();
        }
    }
    send_update(notify);
    return result;
}

template <typename T>
bool DataCellIO<T>::checkstr(const char* line) const {
    if (!line)
        return false;
    const std::string prefix = name_ + ":";
    if (std::strncmp(line, prefix.c_str(), prefix.size()) != 0)
        return false;
    const char* start = line + prefix.size();
    const char* end = std::strchr(start, ';');
    if (!end || end == start)
        return false;
    const std::string text(start, end);
    if (raw_) {
        // Two hex digits a byte, no more bytes than the cell holds; a text keeps its last byte zero.
        if (text.size() % 2 != 0 || text.size() / 2 > size_)
            return false;
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        if constexpr (std::is_same_v<T, char>) {
            if (text.size() / 2 == size_ && text.compare(text.size() - 2, 2, "00") != 0)
                return false;
        }
        return true;
    }
    T v{};
    if (!cell_traits::parse_whole(text.c_str(), &v) || cell_traits::is_nan(v))
        return false;
    if (default_ && v == *default_)
        return true;
    return !(min_ && max_ && (cell_traits::greater(v, *max_) || cell_traits::less(v, *min_)));
}

template <typename T>
bool DataCellIO<T>::loadstr(char** cursor, bool notify) {
    return loadstr_impl(cursor, notify, false);
}

template <typename T>
bool DataCellIO<T>::loadstr_persist(char** cursor, bool notify) {
    return loadstr_impl(cursor, notify, true);
}

template <typename T>
bool DataCellIO<T>::load_default(bool notify) {
    if (!resettable_)
        return true;
    bool result;
    {
        CELL_LOCK("load_default");
        if (notify)
            join_store_batch();
        if (raw_) {
            // The default is written into a cleared buffer: a shorter default text must not
            // leave the old text's bytes behind it.
            std::memset(value_, 0, size_);
            result = default_hook_ ? default_hook_(this, value_ptr()) : false;
            if (!terminate_text())
                result = false;
        } else if (default_) {
            std::memcpy(value_, default_.get(), sizeof(T));
            result = true;
        } else {
            result = false;
        }
        if (notify)
            persist_if_changed();
    }
    send_update(notify);
    return result;
}

template <typename T>
bool DataCellIO<T>::store_locked(T value) {
    bool result = true;
    T* cur = value_ptr();
    if (!(*cur == value)) {
        join_store_batch();
        T cand = value;
        if (!raw_ && max_ && min_) {
            if (cell_traits::greater(cand, *max_)) {
                cand = *max_;
                result = false;
            } else if (cell_traits::less(cand, *min_)) {
                cand = *min_;
                result = false;
            } else if (cell_traits::is_nan(cand)) {
                result = false;
            }
        }
        if (check_)
            result = check_(this, &cand) && result;
        *cur = cand;
        if (!persist_if_changed())
            result = false;
    }
    return result;
}

template <typename T>
bool DataCellIO<T>::set(T value, bool notify) {
    bool result;
    {
        CELL_LOCK("set");
        result = store_locked(value);
    }
    send_update(notify);
    return result;
}

template <typename T>
bool DataCellIO<T>::set_if(T expected, T value, bool notify) {
    {
        CELL_LOCK("set_if");
        if (!(*value_ptr() == expected))
            return false;
        store_locked(value);
    }
    send_update(notify);
    return true;
}

template <typename T>
bool DataCellIO<T>::clamp_first(T* v) const {
    if (!max_ || !min_)
        return true;
    if (cell_traits::greater(*v, *max_)) {
        *v = *max_;
        return false;
    }
    if (cell_traits::less(*v, *min_)) {
        *v = *min_;
        return false;
    }
    return true;
}

template <typename T>
bool DataCellIO<T>::set(T* content, std::uint32_t length, bool notify) {
    if (!content)
        return false;
    // A scalar cell reached through this form needs a whole value from the caller.
    if (!raw_ && length < size_)
        return false;
    bool result = true;
    {
        CELL_LOCK("set");
        std::uint32_t n = size_;
        if (raw_ && length < size_)
            n = length;
        unsigned char* stored = static_cast<unsigned char*>(value_);
        const unsigned char* in = reinterpret_cast<const unsigned char*>(content);
        bool same = n == length && std::memcmp(stored, in, n) == 0;
        for (std::uint32_t i = n; same && i < size_; ++i)
            same = stored[i] == 0;
        if constexpr (std::is_same_v<T, char>) {
            // A text filling the whole buffer loses its last byte to the terminator.
            if (same && raw_ && n == size_ && size_ > 0 && in[size_ - 1] != 0)
                same = false;
        }
        if (!same) {
            join_store_batch();
            if (!raw_)
                result = clamp_first(content);
            if (n == size_) {
                if (check_)
                    result = check_(this, content) && result;
                std::memset(stored, 0, size_);
                std::memcpy(stored, content, n);
            } else {
                // A short content: the hook sees the padded cell buffer, never reads
                // past the caller's bytes.
                std::memset(stored, 0, size_);
                std::memcpy(stored, content, n);
                if (check_)
                    result = check_(this, value_ptr()) && result;
            }
            if (!terminate_text())
                result = false;
            if (!persist_if_changed())
                result = false;
            if (n != length)
                result = false;
        }
    }
    send_update(notify);
    return result;
}

template <typename T>
T DataCellIO<T>::get() const {
    T v = *value_ptr();
    auto* self = const_cast<DataCellIO<T>*>(this);
    if (!raw_ && max_ && min_) {
        bool out = true;
        if (cell_traits::greater(v, *max_))
            v = *max_;
        else if (cell_traits::less(v, *min_))
            v = *min_;
        else if (!cell_traits::is_nan(v))
            out = false;
        if (out) {
            if (check_)
                check_(self, &v);
            if (default_)
                v = *default_;
            return v;
        }
    }
    if (!check_ || check_(self, &v))
        return v;
    if (default_)
        v = *default_;
    return v;
}

template <typename T>
bool DataCellIO<T>::get_buffer(T* dest, std::uint32_t dest_size) {
    if (!dest || size_ > dest_size)
        return false;
    CELL_LOCK("get_buffer");
    T* first = value_ptr();
    bool refill = false;
    if (!raw_ && max_ && min_ &&
        (cell_traits::greater(*first, *max_) || cell_traits::less(*first, *min_))) {
        *first = cell_traits::greater(*first, *max_) ? *max_ : *min_;
        if (check_)
            check_(this, first);
        refill = true;
    } else if (check_ && !check_(this, first)) {
        refill = true;
    }
    if (refill) {
        if (default_hook_)
            default_hook_(this, first);
        else
            std::memset(value_, 0, size_);
        terminate_text();
    }
    std::memcpy(dest, value_, size_);
    return true;
}
