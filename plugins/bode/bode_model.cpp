#include "plugins/bode/bode_model.h"

#include "data/sys_param/DataCellIO.h"
#include "plugins/bode/bode_control.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/text_cell.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/utils/system_info_control.h"

namespace {

std::string text_default_of(const char* cell) {
    if (!std::strcmp(cell, "bode_save_file_name")) {
        const char* base = get_default_file_name();
        return base ? base : "";
    }
    if (!std::strcmp(cell, "bode_save_file_path"))
        return "Local";
    if (!std::strcmp(cell, "bode_load_file"))
        return "Local:/Bode.csv";
    return {};
}

bool bode_text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const std::string t = text_default_of(cell->name());
    std::memcpy(buf, t.data(), std::min<std::size_t>(t.size(), cell->size() - 1));
    return true;
}

} // namespace

bode_model::bode_model() {
#define BODE_MODEL_MAKE(id, name, T, storage, def, lo, hi)                                       \
    id##_cell_ = newDataCellIO<T>(storage, name, &id##_, def, lo, hi, clamp_to_limits<T>);
    BODE_CELLS_A(BODE_MODEL_MAKE)
    for (int d = 0; d < kDecades; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "bode_amplitude[%d]", d);
        amplitude_cells_[d] = newDataCellIO<double>(0, name, &amplitude_[d], 0.01, 0.01, 6.0, clamp_to_limits<double>);
    }
    BODE_CELLS_B(BODE_MODEL_MAKE)
#undef BODE_MODEL_MAKE
#define BODE_TEXT_MAKE(id, name)                                                                 \
    id##_cell_ = newDataCellArray<char>(0, name, kTextSize, id##_, accept_any<char>, bode_text_default); \
    bode_text_default(id##_cell_, id##_);
    BODE_TEXT_CELLS(BODE_TEXT_MAKE)
#undef BODE_TEXT_MAKE
}

#define BODE_MODEL_DEF(id, name, T, storage, def, lo, hi)                                        \
    T bode_model::get_##id() const { return id##_cell_->get(); }                                 \
    bool bode_model::set_##id(T v, bool notify) { return id##_cell_->set(v, notify); }           \
    int bode_model::bind_##id(kel_obj* o) { return id##_cell_->bind(o); }                        \
    int bode_model::unbind_##id(kel_obj* o) { return id##_cell_->unbind(o); }
BODE_CELLS(BODE_MODEL_DEF)
#undef BODE_MODEL_DEF

void bode_model::set_bode_apply(bool on, bool notify) {
    if (const auto& lock = get_bode_panel_links().set_key_lock_state)
        lock(on ? 1 : 0, true);
    apply_cell_->set(on, notify);
}

double bode_model::get_amplitude(int d) const {
    return d >= 0 && d < kDecades ? amplitude_cells_[d]->get() : 0.0;
}

bool bode_model::set_amplitude(int d, double v, bool notify) {
    return d >= 0 && d < kDecades && amplitude_cells_[d]->set(v, notify);
}

int bode_model::bind_amplitude(int d, kel_obj* o) { return d >= 0 && d < kDecades ? amplitude_cells_[d]->bind(o) : -1; }
int bode_model::unbind_amplitude(int d, kel_obj* o) {
    return d >= 0 && d < kDecades ? amplitude_cells_[d]->unbind(o) : -1;
}

#define BODE_TEXT_DEF(id, name)                                                                  \
    bool bode_model::get_##id(char* buf, unsigned size) const {                                  \
        if (!buf || size < kTextSize + 1)                                                        \
            return false;                                                                        \
        std::memcpy(buf, id##_, kTextSize);                                                      \
        buf[kTextSize] = '\0';                                                                   \
        return true;                                                                             \
    }                                                                                            \
    int bode_model::set_##id(const char* text, int length, bool notify) {                        \
        if (!text || length <= 0)                                                                \
            return 0;                                                                            \
        char padded[kTextSize] = {};                                                             \
        std::memcpy(padded, text, std::min<std::size_t>(static_cast<std::size_t>(length), kTextSize)); \
        id##_cell_->set(padded, kTextSize, notify);                                              \
        return 1;                                                                                \
    }                                                                                            \
    int bode_model::bind_##id(kel_obj* o) { return id##_cell_->bind(o); }
BODE_TEXT_CELLS(BODE_TEXT_DEF)
#undef BODE_TEXT_DEF
