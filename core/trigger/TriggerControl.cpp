#include "core/trigger/TriggerControl.h"

#include "usr_lib/Assistant.h"
#include "core/hardware/HW_TaskManager.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/trigger/trigger_rule_setters.h"

#include <cstdio>

namespace {

constexpr short UNIT_SECOND = 1;
constexpr short MULTIPLE_NANO = 1;
constexpr double HOLDOFF_COUNT_NS = 3.2;

// Created once at start-up and kept for the life of the process: its cells are never
// destroyed.
TriggerControl* g_trigger_control = nullptr;

} // namespace

TriggerControl::TriggerControl(PushFn push) : push_(std::move(push)), links_(trigger_base_links()) {
    if (!push_)
        push_ = [](int id) { return hw_push_command(id); };
    model_.reset(new TriggerModel);
    sensitive_ = 50;
    sensitive_cell_.reset(newDataCellIO<std::int16_t>(CELL_STORE_FILE, "trigger_sensitive",
                                                      &sensitive_, 50, 0, 100,
                                                      clamp_to_limits<std::int16_t>));
    sensitive_en_ = false;
    sensitive_en_cell_.reset(newDataCellIO<bool>(CELL_STORE_FILE, "sensitive_en", &sensitive_en_,
                                                 false, false, true, clamp_to_limits<bool>));
    static constexpr std::uint32_t rates[] = {2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (std::uint8_t i = 0; i < sizeof rates / sizeof rates[0]; ++i)
        baud_map_.emplace(i, rates[i]);
}

void TriggerControl::push(const TrigPushSet& ids) const {
    for (int i = 0; i < ids.count; ++i)
        push_(ids.ids[i]);
}

// ---------------------------------------------------------------- per-trigger cells

// Cells of set 0 whatever set is given. Setters listed in trigger_rule_setters.h (type,
// coupling, sweep) carry rules of their own and are written by hand (TriggerRules.cpp).
#define TRIG_CTL_SET0(id, name, T, mn, mx, def, pushes)                                       \
    T TriggerControl::get_##id(int) const { return model_->get_##id(0); }                     \
    TRIG_UNLESS_OWN_SETTER(id, bool TriggerControl::set_##id(int, T value, bool notify) {      \
        bool ok = model_->set_##id(0, value, notify);                                          \
        push(pushes);                                                                          \
        return ok;                                                                             \
    })                                                                                         \
    int TriggerControl::bind_##id(int, kel_obj* view) { return model_->bind_##id(0, view); }   \
    int TriggerControl::unbind_##id(int, kel_obj* view) { return model_->unbind_##id(0, view); }
// The selections honour their set argument.
#define TRIG_CTL_SET_OWN(id, name, T, mn, mx, def, pushes)                                    \
    bool TriggerControl::set_##id(int set, T value, bool notify) {                            \
        bool ok = model_->set_##id(any_set(set), value, notify);                               \
        push(pushes);                                                                          \
        return ok;                                                                             \
    }                                                                                          \
    int TriggerControl::bind_##id(int set, kel_obj* view) {                                   \
        return model_->bind_##id(any_set(set), view);                                          \
    }                                                                                          \
    int TriggerControl::unbind_##id(int set, kel_obj* view) {                                 \
        return model_->unbind_##id(any_set(set), view);                                        \
    }
TRIG_SET_SCALARS_A(TRIG_CTL_SET0)
TRIG_SET_SCALARS_B(TRIG_CTL_SET_OWN)
#undef TRIG_CTL_SET0
#undef TRIG_CTL_SET_OWN

std::uint8_t TriggerControl::edge_forced_select(DataCellIO<std::uint8_t>* cell) const {
    std::uint8_t v = cell->get();
    // The edge trigger always works on its first source and its first level.
    if (v != 0 && model_->get_trigger_type(0) == TRIG_TYPE_EDGE) {
        cell->set(0, false);
        return 0;
    }
    return v;
}

std::uint8_t TriggerControl::get_trigger_src_select(int set) const {
    return edge_forced_select(model_->set_cells(any_set(set)).trigger_src_select);
}

std::uint8_t TriggerControl::get_trigger_level_select(int set) const {
    return edge_forced_select(model_->set_cells(any_set(set)).trigger_level_select);
}

bool TriggerControl::set_trigger_src_select(std::uint8_t row, bool notify) {
    bool ok = model_->set_trigger_src_select(0, row, notify);
    push(PUSH_11);
    return ok;
}

bool TriggerControl::get_trigger_edge_num_str(int, char* buffer, int length) const {
    if (!buffer || length <= 0)
        return false;
    std::snprintf(buffer, static_cast<std::size_t>(length), "%ld",
                  static_cast<long>(model_->get_trigger_edge_num(0)));
    return true;
}

bool TriggerControl::get_trigger_hold_count_str(int, char* buffer, int length) const {
    if (!buffer)
        return false;
    Assistant a;
    a.set_value(model_->get_trigger_hold_count(0) * HOLDOFF_COUNT_NS, UNIT_SECOND, MULTIPLE_NANO);
    a.LogicValueToStr(buffer, length, 3, 5, true);
    return true;
}

std::uint64_t TriggerControl::get_time_width(int, int k) const {
    return model_->get_trig_time_width(0, k);
}
int TriggerControl::bind_time_width(int, kel_obj* view) {
    return model_->bind_trig_time_width(0, view);
}
int TriggerControl::unbind_time_width(int, kel_obj* view) {
    return model_->unbind_trig_time_width(0, view);
}

std::uint8_t TriggerControl::get_trigger_src(int, int row) const {
    return model_->get_trigger_src(0, row);
}
int TriggerControl::bind_trigger_src(int, kel_obj* view) {
    return model_->bind_trigger_src(0, view);
}
int TriggerControl::unbind_trigger_src(int, kel_obj* view) {
    return model_->unbind_trigger_src(0, view);
}

std::uint8_t TriggerControl::get_polarity(int, int row) const {
    return model_->get_polarity(0, row);
}
bool TriggerControl::set_polarity(int, int row, std::uint8_t polarity, bool notify) {
    bool ok = model_->set_polarity(0, row, polarity, notify);
    push(PUSH_11);
    return ok;
}
std::int32_t TriggerControl::get_position0(int, int row) const {
    return model_->get_position0(0, row);
}
std::int32_t TriggerControl::get_position1(int, int row) const {
    return model_->get_position1(0, row);
}
std::int32_t TriggerControl::get_position(int src, int level) const {
    return model_->get_level_position(src, level);
}
float TriggerControl::get_voltage1(int, int row) const { return model_->get_voltage1(0, row); }
bool TriggerControl::set_voltage0(int, int row, float volts, bool notify) {
    bool ok = model_->set_voltage0(0, row, volts, notify);
    push(PUSH_11);
    return ok;
}
bool TriggerControl::set_voltage1(int, int row, float volts, bool notify) {
    bool ok = model_->set_voltage1(0, row, volts, notify);
    push(PUSH_11);
    return ok;
}

#define TRIG_CTL_LIST_OBS(what)                                                                \
    int TriggerControl::bind_##what(int, int row, kel_obj* view) {                             \
        return model_->bind_##what(0, row, view);                                              \
    }                                                                                          \
    int TriggerControl::unbind_##what(int, int row, kel_obj* view) {                           \
        return model_->unbind_##what(0, row, view);                                            \
    }
TRIG_CTL_LIST_OBS(polarity)
TRIG_CTL_LIST_OBS(position0)
TRIG_CTL_LIST_OBS(position1)
TRIG_CTL_LIST_OBS(voltage0)
TRIG_CTL_LIST_OBS(voltage1)
#undef TRIG_CTL_LIST_OBS

// ---------------------------------------------------------------- sensitivity

std::int16_t TriggerControl::get_trigger_sensitive() const { return sensitive_cell_->get(); }
bool TriggerControl::set_trigger_sensitive(std::int16_t value, bool notify) {
    bool ok = sensitive_cell_->set(value, notify);
    push(PUSH_13);
    return ok;
}
int TriggerControl::bind_trigger_sensitive(kel_obj* view) { return sensitive_cell_->bind(view); }
int TriggerControl::unbind_trigger_sensitive(kel_obj* view) {
    return sensitive_cell_->unbind(view);
}
bool TriggerControl::get_sensitive_en() const { return sensitive_en_cell_->get(); }
bool TriggerControl::set_sensitive_en(bool on, bool notify) {
    bool ok = sensitive_en_cell_->set(on, notify);
    push(PUSH_13);
    return ok;
}
int TriggerControl::bind_sensitive_en(kel_obj* view) { return sensitive_en_cell_->bind(view); }
int TriggerControl::unbind_sensitive_en(kel_obj* view) { return sensitive_en_cell_->unbind(view); }

// ---------------------------------------------------------------- area-trigger cells

#define TRIG_CTL_AREA_DEF(id, name, T, mn, mx, def)                                            \
    T TriggerControl::get_##id(int zone) const { return model_->get_##id(zone); }             \
    bool TriggerControl::set_##id(int zone, T value, bool notify) {                           \
        bool ok = model_->set_##id(zone, value, notify);                                       \
        push(PUSH_29);                                                                         \
        return ok;                                                                             \
    }                                                                                          \
    int TriggerControl::bind_##id(int zone, kel_obj* view) {                                  \
        return model_->bind_##id(zone, view);                                                  \
    }                                                                                          \
    int TriggerControl::unbind_##id(int zone, kel_obj* view) {                                \
        return model_->unbind_##id(zone, view);                                                \
    }
TRIG_AREA_CELLS(TRIG_CTL_AREA_DEF)
#undef TRIG_CTL_AREA_DEF

// ---------------------------------------------------------------- shared cells

// Setters listed in trigger_rule_setters.h are written by hand.
#define TRIG_CD_S(id, name, T, mn, mx, def, st, pushes)                                        \
    TRIG_UNLESS_OWN_GETTER(id, T TriggerControl::get_##id() const { return model_->get_##id(); }) \
    TRIG_UNLESS_OWN_SETTER(id, bool TriggerControl::set_##id(T value, bool notify) {           \
        bool ok = model_->set_##id(value, notify);                                             \
        push(pushes);                                                                          \
        return ok;                                                                             \
    })
#define TRIG_CD_P(id, name, st, pushes)                                                        \
    std::uint64_t TriggerControl::get_##id(int k) const { return model_->get_##id(k); }        \
    TRIG_UNLESS_OWN_SETTER(id, bool TriggerControl::set_##id(int k, std::uint64_t counts,      \
                                                             bool notify) {                    \
        bool ok = model_->set_##id(k, counts, notify);                                         \
        push(pushes);                                                                          \
        return ok;                                                                             \
    })
#define TRIG_CD_B(id, name, n, st, pushes)                                                     \
    std::array<unsigned char, n> TriggerControl::get_##id() const {                            \
        std::array<unsigned char, n> copy{};                                                   \
        model_->get_##id(copy.data(), n);                                                      \
        return copy;                                                                           \
    }                                                                                          \
    bool TriggerControl::get_##id(unsigned char* buffer, std::uint32_t size) const {          \
        return model_->get_##id(buffer, size);                                                 \
    }                                                                                          \
    bool TriggerControl::set_##id(const unsigned char* bytes, std::uint32_t length,           \
                                  bool notify) {                                               \
        bool ok = model_->set_##id(bytes, length, notify);                                     \
        push(pushes);                                                                          \
        return ok;                                                                             \
    }
#define TRIG_CD_C(id, name, st, pushes) TRIG_CD_B(id, name, TRIG_CODE_COUNT, st, pushes)
#define TRIG_CD_L(id, name, st)
#define TRIG_CD_OBS(id, ...)                                                                   \
    int TriggerControl::bind_##id(kel_obj* view) { return model_->bind_##id(view); }           \
    int TriggerControl::unbind_##id(kel_obj* view) { return model_->unbind_##id(view); }
TRIG_SHARED_CELLS(TRIG_CD_S, TRIG_CD_P, TRIG_CD_B, TRIG_CD_C, TRIG_CD_L)
TRIG_SHARED_CELLS(TRIG_CD_OBS, TRIG_CD_OBS, TRIG_CD_OBS, TRIG_CD_OBS, TRIG_CD_OBS)
#undef TRIG_CD_S
#undef TRIG_CD_P
#undef TRIG_CD_B
#undef TRIG_CD_C
#undef TRIG_CD_L
#undef TRIG_CD_OBS

// ---------------------------------------------------------------- queries

bool TriggerControl::is_dual_level_type() const {
    switch (model_->get_trigger_type(0)) {
    case TRIG_TYPE_SLOPE:
    case TRIG_TYPE_RUNT:
    case TRIG_TYPE_WINDOW:
    case TRIG_TYPE_MIL1553:
    case TRIG_TYPE_ARINC429:
        return true;
    default:
        return false;
    }
}

bool TriggerControl::is_multi_source_type() const {
    switch (model_->get_trigger_type(0)) {
    case TRIG_TYPE_DELAY:
    case TRIG_TYPE_I2C:
    case TRIG_TYPE_SPI:
    case TRIG_TYPE_I2S:
    case TRIG_TYPE_I3C:
        return true;
    default:
        return false;
    }
}

int TriggerControl::get_source_count() const {
    switch (model_->get_trigger_type(0)) {
    case TRIG_TYPE_DELAY:
    case TRIG_TYPE_SETUPHOLD:
    case TRIG_TYPE_I2C:
    case TRIG_TYPE_I3C:
        return 2;
    case TRIG_TYPE_SPI:
    case TRIG_TYPE_I2S:
        return 3;
    default:
        return 1;
    }
}

int TriggerControl::get_edge_direction() const {
    switch (model_->get_trigger_type(0)) {
    case TRIG_TYPE_EDGE:
    case TRIG_TYPE_SLOPE:
        return model_->get_polarity(0, 0);
    case TRIG_TYPE_PULSE:
        return model_->get_polarity(0, 0) == 0 ? 1 : 0;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- the program's instance

bool create_trigger_control() {
    if (!g_trigger_control)
        g_trigger_control = new TriggerControl;
    return true;
}

TriggerControl* get_trigger_controller() { return g_trigger_control; }
