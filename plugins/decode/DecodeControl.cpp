#include "plugins/decode/DecodeControl.h"

#include "core/hardware/HW_TaskManager.h"

#include <atomic>
#include <cstdio>

namespace {
std::atomic<DecodeControl*> g_control{nullptr};

constexpr int SEARCH_TYPE_TWO_LEVELS_FIRST = 2;
constexpr int SEARCH_TYPE_TWO_LEVELS_LAST = 4;

bool search_has_two_lines(int type) { return type == 5 || type == 8; }
} // namespace

DecodeControl::DecodeControl(PushFn push) : model_(new DecodeModel), push_(std::move(push)) {}

DecodeControl::DecodeControl(PushFn push, DecodeLinks* shared, DecodeSearchLinks* shared_search)
    : DecodeControl(std::move(push)) {
    if (shared)
        links_ = shared;
    if (shared_search)
        search_links_ = shared_search;
}

DecodeControl::~DecodeControl() {
    DecodeControl* self = this;
    g_control.compare_exchange_strong(self, nullptr);
}

DecodeControl* DecodeControl::instance() { return g_control.load(); }

int create_decode_control() {
    if (!g_control.load()) {
        decode_links() = decode_core_links();
        auto* c = new DecodeControl(nullptr, &decode_links(), &decode_search_links());  // lives for the process
        g_control.store(c);
    }
    return 1;
}

void DecodeControl::push(int id) const {
    if (id == 0)
        return;
    if (push_)
        push_(id);
    else
        hw_push_command(id);
}

DecodeChannelState DecodeControl::channel(int ch) const {
    return links_->channel ? links_->channel(ch) : DecodeChannelState{};
}
void DecodeControl::prompt(int id) const {
    if (links_->prompt)
        links_->prompt(id);
}
bool DecodeControl::la_active() const { return links_->la_active && links_->la_active(); }
int DecodeControl::search_type() const {
    return search_links_->search_type ? search_links_->search_type() : 0;
}

// ---------------------------------------------------------------- per-bus cells

#define DCD_CTL_DEF_S(ctl, model, name, T, mn, mx, def, st, push_id)                             \
    T DecodeControl::get_##ctl(int bus) const { return model_->get_##model(bus); }               \
    bool DecodeControl::set_##ctl(int bus, T value, bool notify) {                               \
        if (!DecodeModel::bus_ok(bus))                                                           \
            return false;                                                                        \
        bool ok = model_->set_##model(bus, value, notify);                                       \
        keep_shared_alike(bus, #ctl, notify);                                                    \
        push(push_id);                                                                           \
        return ok;                                                                               \
    }
#define DCD_CTL_DEF_B(ctl, model, name, n, push_id)                                              \
    std::array<std::uint8_t, n> DecodeControl::get_##ctl(int bus) const {                        \
        return model_->get_##model(bus);                                                         \
    }                                                                                            \
    bool DecodeControl::set_##ctl(int bus, const std::uint8_t* bytes, std::uint32_t length,     \
                                  bool notify) {                                                 \
        if (!DecodeModel::bus_ok(bus))                                                           \
            return false;                                                                        \
        bool ok = model_->set_##model(bus, bytes, length, notify);                               \
        push(push_id);                                                                           \
        return ok;                                                                               \
    }
#define DCD_CTL_DEF_OBS(ctl, model, ...)                                                         \
    int DecodeControl::bind_##ctl(int bus, kel_obj* obj) { return model_->bind_##model(bus, obj); } \
    int DecodeControl::unbind_##ctl(int bus, kel_obj* obj) {                                     \
        return model_->unbind_##model(bus, obj);                                                 \
    }
DECODE_BUS_CELLS(DCD_CTL_DEF_S, DCD_CTL_DEF_B)
DECODE_BUS_CELLS(DCD_CTL_DEF_OBS, DCD_CTL_DEF_OBS)
#undef DCD_CTL_DEF_S
#undef DCD_CTL_DEF_B
#undef DCD_CTL_DEF_OBS

// CAN FD's arbitration phase is the CAN bus's: one bit rate and one signal type per bus,
// whichever protocol's setting wrote it.
void DecodeControl::keep_shared_alike(int bus, const char* ctl, bool notify) {
    const std::string name(ctl);
    if (name == "can_bit_rate")
        model_->set_decode_can_fd_bit_rate(bus, model_->get_decode_can_bit_rate(bus), notify);
    else if (name == "can_fd_bit_rate")
        model_->set_decode_can_bit_rate(bus, model_->get_decode_can_fd_bit_rate(bus), notify);
    else if (name == "can_signal_type")
        model_->set_decode_can_fd_signal_type(bus, model_->get_decode_can_signal_type(bus), notify);
    else if (name == "can_fd_signal_type")
        model_->set_decode_can_signal_type(bus, model_->get_decode_can_fd_signal_type(bus), notify);
}

double DecodeControl::get_uart_rate_value(int bus) const { return get_uart_baudrate(bus); }
double DecodeControl::get_can_fd_rate_value(int bus) const { return get_can_fd_bit_rate(bus); }
double DecodeControl::get_can_fd_fd_rate_value(int bus) const {
    return get_can_fd_fd_bit_rate(bus);
}
double DecodeControl::get_lin_rate_value(int bus) const { return get_lin_bit_rate(bus); }
double DecodeControl::get_flexray_rate_value(int bus) const { return get_flexray_bit_rate(bus); }
double DecodeControl::get_arinc429_rate_value(int bus) const {
    return 2.0 * get_arinc429_speed(bus);
}

// ---------------------------------------------------------------- global cells

#define DCD_CTL_DEF_G(id, name, T, mn, mx, def, st)                                              \
    T DecodeControl::get_##id() const { return model_->get_##id(); }                             \
    bool DecodeControl::set_##id(T value, bool notify) { return model_->set_##id(value, notify); } \
    int DecodeControl::bind_##id(kel_obj* obj) { return model_->bind_##id(obj); }                \
    int DecodeControl::unbind_##id(kel_obj* obj) { return model_->unbind_##id(obj); }
DECODE_GLOBAL_SCALARS(DCD_CTL_DEF_G)
#undef DCD_CTL_DEF_G

std::string DecodeControl::get_event_list_file_path() const {
    return model_->get_event_list_file_path();
}
bool DecodeControl::set_event_list_file_path(const char* text, std::uint32_t length,
                                             bool notify) {
    return model_->set_event_list_file_path(text, length, notify);
}
int DecodeControl::bind_event_list_file_path(kel_obj* obj) {
    return model_->bind_event_list_file_path(obj);
}
int DecodeControl::unbind_event_list_file_path(kel_obj* obj) {
    return model_->unbind_event_list_file_path(obj);
}
std::string DecodeControl::get_event_list_save_location() const {
    return model_->get_event_list_save_location();
}
bool DecodeControl::set_event_list_save_location(const char* text, std::uint32_t length,
                                                 bool notify) {
    return model_->set_event_list_save_location(text, length, notify);
}
int DecodeControl::bind_event_list_save_location(kel_obj* obj) {
    return model_->bind_event_list_save_location(obj);
}
int DecodeControl::unbind_event_list_save_location(kel_obj* obj) {
    return model_->unbind_event_list_save_location(obj);
}

// ---------------------------------------------------------------- entry cells

eDecodeSwitch DecodeControl::get_bus_switch(int entry) const {
    return model_->get_bus_switch(entry);
}
int DecodeControl::bind_bus_switch(int entry, kel_obj* obj) {
    return model_->bind_bus_switch(entry, obj);
}
int DecodeControl::unbind_bus_switch(int entry, kel_obj* obj) {
    return model_->unbind_bus_switch(entry, obj);
}

bool DecodeControl::set_decode_bus_switch(int entry, bool on, bool notify) {
    if (!DecodeModel::entry_ok(entry))
        return false;
    if (on) {
        push(entry == DECODE_SEARCH_ENTRY ? kHwCmdSearch : kHwCmdDecode);
    } else if (model_->get_event_list_switch(entry) == DECODE_ON) {
        model_->set_event_list_switch(entry, DECODE_OFF, true);
    }
    push(kHwCmdIoAndLeds);
    return model_->set_bus_switch(entry, on ? DECODE_ON : DECODE_OFF, notify);
}

std::uint8_t DecodeControl::get_decode_list(int entry) const {
    return model_->get_decode_list(entry);
}
bool DecodeControl::set_decode_list(int entry, std::uint8_t value, bool notify) {
    return model_->set_decode_list(entry, value, notify);
}
int DecodeControl::bind_decode_list(int entry, kel_obj* obj) {
    return model_->bind_decode_list(entry, obj);
}
int DecodeControl::unbind_decode_list(int entry, kel_obj* obj) {
    return model_->unbind_decode_list(entry, obj);
}
eDecodeSwitch DecodeControl::get_event_list_switch(int entry) const {
    return model_->get_event_list_switch(entry);
}
bool DecodeControl::set_event_list_switch(int entry, eDecodeSwitch value, bool notify) {
    return model_->set_event_list_switch(entry, value, notify);
}
int DecodeControl::bind_event_list_switch(int entry, kel_obj* obj) {
    return model_->bind_event_list_switch(entry, obj);
}
int DecodeControl::unbind_event_list_switch(int entry, kel_obj* obj) {
    return model_->unbind_event_list_switch(entry, obj);
}

std::uint8_t DecodeControl::get_decode_src(int entry, int line) const {
    return model_->get_decode_src(entry, line);
}

bool DecodeControl::set_decode_src(int entry, int line, std::uint8_t source, bool notify) {
    if (!DecodeModel::entry_ok(entry) || !DecodeModel::line_ok(line) || source > DECODE_SRC_LAST)
        return false;
    if (entry != DECODE_SEARCH_ENTRY) {
        bool ok = model_->set_decode_src(entry, line, source, notify);
        push(kHwCmdDecode);
        return ok;
    }
    const std::uint8_t s0 = model_->get_decode_src(entry, 0);
    const std::uint8_t s1 = model_->get_decode_src(entry, 1);
    if (line == 0 && source == s1)
        model_->set_decode_src(entry, 1, s1 == 0 ? 1 : 0, true);
    else if (line == 1 && source == s0)
        model_->set_decode_src(entry, 0, s0 == 0 ? 1 : 0, true);
    bool ok = model_->set_decode_src(entry, line, source, notify);
    push(kHwCmdSearch);
    return ok;
}

int DecodeControl::bind_decode_src(int entry, kel_obj* obj) {
    return model_->bind_decode_src(entry, obj);
}
int DecodeControl::unbind_decode_src(int entry, kel_obj* obj) {
    return model_->unbind_decode_src(entry, obj);
}

void DecodeControl::reset_decode_src() {
    for (int i = 0; i < DECODE_BUS_COUNT; ++i)
        set_decode_src(i, i, static_cast<std::uint8_t>(i), true);
}

// ---------------------------------------------------------------- bus queries

int DecodeControl::get_line_count(int bus) const {
    if (bus == DECODE_SEARCH_ENTRY)
        return search_has_two_lines(search_type()) ? 2 : 1;
    if (!DecodeModel::bus_ok(bus))
        return 0;
    switch (get_decode_type(bus)) {
    case DECODE_TYPE_I2C:
    case DECODE_TYPE_I3C:
        return 2;
    case DECODE_TYPE_SPI:
        return 3;
    case DECODE_TYPE_I2S:
        return 4;
    default:
        return 1;
    }
}

bool DecodeControl::is_dual_threshold(int bus) const {
    if (bus == DECODE_SEARCH_ENTRY) {
        const int t = search_type();
        return t >= SEARCH_TYPE_TWO_LEVELS_FIRST && t <= SEARCH_TYPE_TWO_LEVELS_LAST;
    }
    if (!DecodeModel::bus_ok(bus))
        return false;
    const eDecodeType t = get_decode_type(bus);
    return t == DECODE_TYPE_MIL1553 || t == DECODE_TYPE_ARINC429;
}

std::uint8_t DecodeControl::get_active_source(int bus) const {
    const int n = get_line_count(bus);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t s = get_decode_src(bus, i);
        if (s > DECODE_SRC_LAST_ANALOG && s <= DECODE_SRC_LAST) {
            if (la_active())
                return s;
        } else if (s <= DECODE_SRC_LAST_ANALOG && channel(s).on) {
            return s;
        }
    }
    return 0;
}
