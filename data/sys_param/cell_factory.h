#pragma once
// The creation forms of setting cells used by the models' constructors.
#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_value_traits.h"

#include <cstdio>
#include <cstdlib>

// A default or limit that does not fit T exactly is a fault in the model's source: it
// is reported once and the program stops at its first start, before any cell of it is
// made.
[[noreturn]] void cell_limit_precision_lost(const char* factory, const char* name);

template <typename T, typename D, typename L, typename H>
DataCellIO<T>* newDataCellIO(int storage, const char* name, T* value, D def, L min, H max,
                             typename DataCellIO<T>::hook_t check, bool detached = false,
                             bool resettable = true) {
    if (!cell_traits::converts_exactly<T>(def) || !cell_traits::converts_exactly<T>(min) ||
        !cell_traits::converts_exactly<T>(max))
        cell_limit_precision_lost("newDataCellIO", name);
    return new DataCellIO<T>(storage, name, value, sizeof(T), check, nullptr,
                             static_cast<T>(def), static_cast<T>(min), static_cast<T>(max),
                             detached, resettable);
}

template <typename T>
DataCellIO<T>* newDataCellArray(int storage, const char* name, std::uint32_t size, T* buffer,
                                typename DataCellIO<T>::hook_t check,
                                typename DataCellIO<T>::hook_t default_hook,
                                bool detached = false, bool resettable = true) {
    return new DataCellIO<T>(storage, name, size, buffer, check, default_hook, detached,
                             resettable);
}
