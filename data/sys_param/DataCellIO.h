#pragma once
// The typed setting cell over a model's variable (scalar cells) or buffer (raw array and
// text cells): default, limits, check and default hooks, the text line, `set`, the
// validated reads. The 67 value types are instantiated once in DataCellIO.cpp.
#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/cell_enums.h"

#include <cstdint>
#include <memory>

template <typename T>
class DataCellIO : public DataCellBase {
public:
    // Check hook: may adjust the candidate in place; false when it was not acceptable.
    // Default hook: writes the default content of a raw cell.
    using hook_t = bool (*)(DataCellBase* cell, T* value);

    // Scalar cell (no limit check: the factory newDataCellIO does that).
    DataCellIO(int storage, const char* name, T* value, std::uint32_t size, hook_t check,
               hook_t default_hook, T def, T min, T max, bool detached, bool resettable);
    // Raw array or text cell over size bytes of buffer.
    DataCellIO(int storage, const char* name, std::uint32_t size, T* buffer, hook_t check,
               hook_t default_hook, bool detached, bool resettable);

    bool tostr(char* buf, std::uint32_t capacity) override;
    bool loadstr(char** cursor, bool notify) override;
    bool load_default(bool notify) override;
    bool checkstr(const char* line) const override;

    // Reads a line like loadstr and then writes the value through to the cell's store
    // (setup import: the imported setup must survive a restart).
    bool loadstr_persist(char** cursor, bool notify) override;

    // The way to change a setting: compare, clamp, hook, store, persist, notify.
    bool set(T value, bool notify);
    // `set` only while the cell still holds expected, in one step under the cell lock: for a
    // value that two threads write, where a reader's update must not undo a writer's change
    // made since the read. False (nothing changed) when the cell held something else.
    bool set_if(T expected, T value, bool notify);
    // Buffer form (array and text cells): length in bytes.
    bool set(T* content, std::uint32_t length, bool notify);

    // Validated copy of a scalar value: within the limits and accepted by the hook, or
    // else the default.
    T get() const;
    // Validated copy of the whole value into dest (dest_size bytes); false when dest is
    // null or too small (dest untouched). Taken under the cell lock, so a concurrent
    // buffer `set` is never seen half done.
    bool get_buffer(T* dest, std::uint32_t dest_size);

    const T* default_value() const { return default_.get(); }
    const T* min_value() const { return min_.get(); }
    const T* max_value() const { return max_.get(); }
    hook_t check_hook() const { return check_; }
    hook_t default_hook() const { return default_hook_; }
    T* value_ptr() const { return static_cast<T*>(value_); }

private:
    bool loadstr_impl(char** cursor, bool notify, bool persist);
    // The body of `set`, under the cell lock held by the caller.
    bool store_locked(T value);
    // Text cells keep their last byte zero; false when it had to be cut.
    bool terminate_text();
    bool clamp_first(T* v) const;

    hook_t check_;
    hook_t default_hook_;
    std::unique_ptr<T> default_;
    std::unique_ptr<T> min_;
    std::unique_ptr<T> max_;
};

#define OSC_EXTERN_CELL(T) extern template class DataCellIO<T>;
OSC_CELL_ALL_TYPES(OSC_EXTERN_CELL)
#undef OSC_EXTERN_CELL
