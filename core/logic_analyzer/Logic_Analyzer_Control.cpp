#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "platform/atomic_file.h"
#include "core/logic_analyzer/LaLayers.h"

#include "data/sys_param/cell_lock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
std::atomic<Logic_Analyzer_Control*> g_control{nullptr};
std::mutex g_create_mtx;
constexpr int TRIGGER_ROWS = 4;
constexpr int FIRST_DIGITAL_SRC = 4;
constexpr int LAST_DIGITAL_SRC = 19;
constexpr int LARGE_WAVE = 2;
constexpr int MAX_LARGE_CHANNELS = 8;
constexpr const char* DATA_PARTITION = "/run/media/mmcblk0p7";
} // namespace

Logic_Analyzer_Control::Logic_Analyzer_Control(LaLinks links)
    : model_(new LogicAnalyzerModel(0)), own_links_(std::move(links)), links_(&own_links_) {}

Logic_Analyzer_Control::Logic_Analyzer_Control(LaLinks* shared)
    : model_(new LogicAnalyzerModel(0)), links_(shared ? shared : &own_links_) {}

Logic_Analyzer_Control::~Logic_Analyzer_Control() {
    Logic_Analyzer_Control* self = this;
    g_control.compare_exchange_strong(self, nullptr);
}

Logic_Analyzer_Control* Logic_Analyzer_Control::instance() { return g_control.load(); }

Logic_Analyzer_Control* get_logic_analyzer_control() {
    std::lock_guard<std::mutex> lock(g_create_mtx);
    if (!g_control.load()) {
        la_links() = la_core_links();
        g_control.store(new Logic_Analyzer_Control(&la_links()));  // lives for the process
    }
    Logic_Analyzer_Control* c = g_control.load();
    if (!c->get_la_active(0))
        c->move_trigger_rows_off_digital();
    return c;
}

void Logic_Analyzer_Control::push(int id) const {
    if (links_->push)
        links_->push(id);
}
void Logic_Analyzer_Control::prompt(int id) const {
    if (links_->prompt)
        links_->prompt(id);
}

// ---------------------------------------------------------------- channel rows

std::uint8_t Logic_Analyzer_Control::get_channel_active(int la, int ch) const {
    return la_ok(la) && ch_ok(ch) ? model_->channel(ch).channel_active->get() : 0;
}

bool Logic_Analyzer_Control::set_channel_active(int la, int ch, bool on, bool notify) {
    if (!la_ok(la) || !ch_ok(ch))
        return false;
    const bool ok = model_->channel(ch).channel_active->set(on ? 1 : 0, notify);
    limit_wave_size();
    push(LA_CMD_HW);
    return ok;
}

void Logic_Analyzer_Control::limit_wave_size() {
    int on = 0;
    for (int c = 0; c < LA_DIGITAL_CHANNELS; ++c)
        on += model_->channel(c).channel_active->get() ? 1 : 0;
    if (on > MAX_LARGE_CHANNELS && model_->cells().wave_size->get() == LARGE_WAVE) {
        model_->cells().wave_size->set(1, true);
        push(LA_CMD_HW);
        resort();
    }
}

#define LA_ROW_ACCESS(id)                                                                        \
    std::uint8_t Logic_Analyzer_Control::get_##id(int la, int ch) const {                        \
        return la_ok(la) && ch_ok(ch) ? model_->channel(ch).id->get() : 0;                       \
    }
LA_ROW_ACCESS(channel_position)
LA_ROW_ACCESS(channel_group_id)
LA_ROW_ACCESS(channel_bus_id)
#undef LA_ROW_ACCESS

bool Logic_Analyzer_Control::set_channel_position(int la, int ch, std::uint8_t pos, bool notify) {
    return la_ok(la) && ch_ok(ch) && model_->channel(ch).channel_position->set(pos, notify);
}
bool Logic_Analyzer_Control::set_channel_group_id(int la, int ch, std::uint8_t mask, bool notify) {
    return la_ok(la) && ch_ok(ch) && model_->channel(ch).channel_group_id->set(mask, notify);
}
bool Logic_Analyzer_Control::set_channel_bus_id(int la, int ch, std::uint8_t mask, bool notify) {
    if (!la_ok(la) || !ch_ok(ch))
        return false;
    const bool ok = model_->channel(ch).channel_bus_id->set(mask, notify);
    push(LA_CMD_HW);
    return ok;
}
int Logic_Analyzer_Control::bind_channel_active(int la, int ch, kel_obj* obj) {
    return la_ok(la) && ch_ok(ch) ? model_->channel(ch).channel_active->bind(obj) : -1;
}
int Logic_Analyzer_Control::unbind_channel_active(int la, int ch, kel_obj* obj) {
    return la_ok(la) && ch_ok(ch) ? model_->channel(ch).channel_active->unbind(obj) : -1;
}

bool Logic_Analyzer_Control::set_channel_label(int la, int ch, const char* text, bool notify) {
    bool ok = false;
    if (la_ok(la) && ch_ok(ch) && text && std::strlen(text) < LA_LABEL_BYTES) {
        char buf[LA_LABEL_BYTES] = {};
        std::memcpy(buf, text, std::strlen(text));
        ok = model_->channel(ch).label->set(buf, LA_LABEL_BYTES, notify);
    }
    push(LA_CMD_HW);
    return ok;
}

int Logic_Analyzer_Control::get_channel_label(int la, int ch, char* dest, int size) const {
    if (!la_ok(la) || !ch_ok(ch) || !dest || size <= 0)
        return 0;
    char buf[LA_LABEL_BYTES + 1] = {};
    model_->channel(ch).label->get_buffer(buf, LA_LABEL_BYTES);
    if (static_cast<int>(std::strlen(buf)) >= size)
        return 0;
    std::memcpy(dest, buf, std::strlen(buf) + 1);
    return 1;
}

const char* Logic_Analyzer_Control::get_channel_name(int la, int ch) {
    if (!la_ok(la) || !ch_ok(ch))
        return nullptr;
    if (names_[ch].empty())
        names_[ch] = ch < LA_DIGITAL_CHANNELS ? "D" + std::to_string(ch) : "BUS" + std::to_string(ch - 16);
    return names_[ch].c_str();
}

// ---------------------------------------------------------------- bus cells

// 28 after every bus setting but the bit width and the jitter filter.
#define LA_CTL_BUS_DEF(id, name, T, mn, mx)                                                      \
    T Logic_Analyzer_Control::get_##id(int la, int bus) const {                                  \
        return la_ok(la) && bus_ok(bus) ? model_->bus(bus).id->get() : T{};                      \
    }                                                                                            \
    bool Logic_Analyzer_Control::set_##id(int la, int bus, T value, bool notify) {               \
        if (!la_ok(la) || !bus_ok(bus))                                                          \
            return false;                                                                        \
        const bool ok = model_->bus(bus).id->set(value, notify);                                 \
        const std::string n = #id;                                                               \
        if (n != "bus_bitwidth" && n != "bus_jitter_suppression" && n != "bus_jitter_time")      \
            push(LA_CMD_HW);                                                                     \
        return ok;                                                                               \
    }
LA_BUS_SCALARS(LA_CTL_BUS_DEF)
#undef LA_CTL_BUS_DEF

// ---------------------------------------------------------------- analyzer

bool Logic_Analyzer_Control::get_la_active(int la) const {
    return la_ok(la) && model_->cells().la_active->get() != 0;
}
int Logic_Analyzer_Control::bind_la_active(int la, kel_obj* obj) {
    return la_ok(la) ? model_->cells().la_active->bind(obj) : -1;
}

void Logic_Analyzer_Control::move_trigger_rows_off_digital() {
    if (!links_->trigger_src || !links_->set_trigger_src)
        return;
    for (int row = TRIGGER_ROWS - 1; row >= 0; --row) {
        const int s = links_->trigger_src(row);
        if (s >= FIRST_DIGITAL_SRC && s <= LAST_DIGITAL_SRC) {
            links_->set_trigger_src(row, 0);
            if (links_->select_trigger_row)
                links_->select_trigger_row(row);
        }
    }
}

bool Logic_Analyzer_Control::set_active(int la, bool on, bool notify) {
    if (!la_ok(la))
        return false;
    LogicAnalyzerModel::AnalyzerCells& a = model_->cells();
    if (on) {
        const int mode = links_->timebase_mode ? links_->timebase_mode() : 0;
        if (mode == 1 && links_->xy_uses_ch3_or_ch4 && links_->xy_uses_ch3_or_ch4()) {
            a.la_active->set(0, true);
            prompt(LA_PROMPT_CH_DISABLE);
            return false;
        }
        if ((mode == 0 || mode == 1) && links_->channel_on && links_->set_channel_on &&
            (links_->channel_on(2) || links_->channel_on(3))) {
            links_->set_channel_on(2, false);
            links_->set_channel_on(3, false);
        }
    } else {
        move_trigger_rows_off_digital();
    }
    if (on && !(links_->calibrating && links_->calibrating()) && !(links_->probe_attached && links_->probe_attached())) {
        prompt(LA_PROMPT_NO_PROBE);
        on = false;
    }
    const bool ok = a.la_active->set(on ? 1 : 0, notify);
    if (links_->set_led)
        links_->set_led(on);
    push(LA_CMD_HW);
    push(LA_CMD_OUTPUTS);
    return ok;
}

std::uint8_t Logic_Analyzer_Control::get_group_active(int la, int group) const {
    if (!la_ok(la) || group < 0 || group >= LA_GROUP_COUNT)
        return 0;
    std::uint8_t g[LA_GROUP_COUNT] = {};
    model_->cells().group_active->get_buffer(g, sizeof g);
    return g[group];
}

bool Logic_Analyzer_Control::set_group_active(int la, int group, bool on, bool notify) {
    if (!la_ok(la) || group < 0 || group >= LA_GROUP_COUNT)
        return false;
    for (int c = 0; c < LA_DIGITAL_CHANNELS; ++c)
        if (model_->channel(c).channel_group_id->get() & (1u << group))
            set_channel_active(la, c, on, true);
    limit_wave_size();
    resort();
    DataCellIO<std::uint8_t>* cell = model_->cells().group_active;
    bool ok;
    {
        CELL_LOCK("Logic_Analyzer_Control::set_group_active");
        std::uint8_t g[LA_GROUP_COUNT] = {};
        cell->get_buffer(g, sizeof g);
        g[group] = on ? 1 : 0;
        ok = cell->set(g, sizeof g, false);
    }
    cell->send_update(notify);
    return ok;
}

bool Logic_Analyzer_Control::is_l8_on(int la) const {
    for (int c = 0; c < 8; ++c)
        if (get_channel_active(la, c))
            return true;
    return la_ok(la) && model_->cells().l8_channel_active->get() != 0;
}
bool Logic_Analyzer_Control::is_h8_on(int la) const {
    for (int c = 8; c < 16; ++c)
        if (get_channel_active(la, c))
            return true;
    return la_ok(la) && model_->cells().h8_channel_active->get() != 0;
}

bool Logic_Analyzer_Control::set_group(int first, int count, DataCellIO<std::uint8_t>* flag, bool on, bool notify) {
    for (int c = first; c < first + count; ++c)
        set_channel_active(0, c, on, notify);
    const bool ok = flag->set(on ? 1 : 0, notify);
    limit_wave_size();
    push(LA_CMD_HW);
    resort();
    return ok;
}

bool Logic_Analyzer_Control::set_l8_channel_active(int la, bool on, bool notify) {
    return la_ok(la) && set_group(0, 8, model_->cells().l8_channel_active, on, notify);
}
bool Logic_Analyzer_Control::set_h8_channel_active(int la, bool on, bool notify) {
    return la_ok(la) && set_group(8, 8, model_->cells().h8_channel_active, on, notify);
}
bool Logic_Analyzer_Control::set_l8_active_flag(int la, bool on, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().l8_channel_active->set(on ? 1 : 0, notify);
    push(LA_CMD_HW);
    resort();
    return ok;
}
bool Logic_Analyzer_Control::set_h8_active_flag(int la, bool on, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().h8_channel_active->set(on ? 1 : 0, notify);
    push(LA_CMD_HW);
    resort();
    return ok;
}

std::int16_t Logic_Analyzer_Control::get_l8_channel_threshold(int la) const {
    return la_ok(la) ? model_->cells().l8_channel_threshold->get() : 0;
}
std::int16_t Logic_Analyzer_Control::get_h8_channel_threshold(int la) const {
    return la_ok(la) ? model_->cells().h8_channel_threshold->get() : 0;
}
bool Logic_Analyzer_Control::set_l8_channel_threshold(int la, int mv, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().l8_channel_threshold->set(static_cast<std::int16_t>(std::clamp(mv, -20000, 20000)), notify);
    push(LA_CMD_HW);
    return ok;
}
bool Logic_Analyzer_Control::set_h8_channel_threshold(int la, int mv, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().h8_channel_threshold->set(static_cast<std::int16_t>(std::clamp(mv, -20000, 20000)), notify);
    push(LA_CMD_HW);
    return ok;
}

int Logic_Analyzer_Control::get_l8_threshold_code(int la) const {
    if (!la_ok(la))
        return 0;
    const LaCalibration& c = model_->calibration();
    return static_cast<int>(c.l8_gain * static_cast<float>(get_l8_channel_threshold(la)) +
                            static_cast<float>(static_cast<std::int16_t>(c.l8_zero)));
}
int Logic_Analyzer_Control::get_h8_threshold_code(int la) const {
    if (!la_ok(la))
        return 0;
    const LaCalibration& c = model_->calibration();
    return static_cast<int>(c.h8_gain * static_cast<float>(get_h8_channel_threshold(la)) +
                            static_cast<float>(static_cast<std::int16_t>(c.h8_zero)));
}

#define LA_RESORTING(id)                                                                         \
    std::uint8_t Logic_Analyzer_Control::get_##id(int la) const {                                \
        return la_ok(la) ? model_->cells().id->get() : 0;                                        \
    }
LA_RESORTING(wave_size)
LA_RESORTING(sort_mode)
LA_RESORTING(select_channel)
#undef LA_RESORTING

namespace {
template <typename T>
bool accepted(T value, long limit) {
    return static_cast<long>(value) <= limit;
}
} // namespace

// Settings that are stored and reported: a set pushes nothing; out-of-range indexes refuse.
#define LA_STORED_DEF(id, T, limit)                                                              \
    T Logic_Analyzer_Control::get_##id(int la) const {                                           \
        return la_ok(la) ? model_->cells().id->get() : T{};                                      \
    }                                                                                            \
    bool Logic_Analyzer_Control::set_##id(int la, T value, bool notify) {                        \
        if (!la_ok(la) || !accepted(value, limit))                                               \
            return false;                                                                        \
        return model_->cells().id->set(value, notify);                                           \
    }                                                                                            \
    int Logic_Analyzer_Control::bind_##id(int la, kel_obj* obj) {                                \
        return la_ok(la) ? model_->cells().id->bind(obj) : -1;                                   \
    }
LA_STORED_ANALYZER_CELLS(LA_STORED_DEF)
#undef LA_STORED_DEF

bool Logic_Analyzer_Control::set_wave_size(int la, std::uint8_t size, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().wave_size->set(size, notify);
    push(LA_CMD_HW);
    resort();
    return ok;
}
bool Logic_Analyzer_Control::set_sort_mode(int la, std::uint8_t mode, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = model_->cells().sort_mode->set(mode, notify);
    push(LA_CMD_HW);
    resort();
    return ok;
}
bool Logic_Analyzer_Control::set_select_channel(int la, std::uint8_t ch, bool notify) {
    if (!la_ok(la))
        return false;
    const bool ok = ch <= 17 && model_->cells().select_channel->set(ch, notify);
    push(LA_CMD_HW);
    resort();
    return ok;
}

bool Logic_Analyzer_Control::set_add_label(int la, const char* text, bool notify) {
    if (!la_ok(la) || !text)
        return false;
    char buf[LA_ADD_LABEL_BYTES] = {};
    std::memcpy(buf, text, std::min<std::size_t>(std::strlen(text), sizeof buf));
    return model_->cells().add_label->set(buf, sizeof buf, notify);
}

int Logic_Analyzer_Control::get_add_label(int la, char* dest, int size) const {
    if (!la_ok(la) || !dest || size <= 0)
        return 0;
    char buf[LA_ADD_LABEL_BYTES + 1] = {};
    model_->cells().add_label->get_buffer(buf, LA_ADD_LABEL_BYTES);
    if (static_cast<int>(std::strlen(buf)) >= size)
        return 0;
    std::memcpy(dest, buf, std::strlen(buf) + 1);
    return 1;
}

void Logic_Analyzer_Control::resort() { sort_channel_position(0, model_->cells().sort_mode->get() != 0); }

void Logic_Analyzer_Control::sort_channel_position(int la, bool descending) {
    if (!la_ok(la))
        return;
    int counter = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < LA_DIGITAL_CHANNELS; ++i) {
            const int c = descending ? LA_DIGITAL_CHANNELS - 1 - i : i;
            const bool on = model_->channel(c).channel_active->get() != 0;
            if (on == (pass == 0))
                model_->channel(c).channel_position->set(static_cast<std::uint8_t>(counter++), true);
        }
}

int Logic_Analyzer_Control::get_bus_channel_span(int la, int bus, int* first, int* last) const {
    int lo = 16, hi = 0, n = 0;
    if (la_ok(la) && bus_ok(bus))
        for (int c = 0; c < LA_CHANNEL_ROWS; ++c)
            if (model_->channel(c).channel_bus_id->get() & (1u << bus)) {
                lo = std::min(lo, c);
                hi = std::max(hi, c);
                ++n;
            }
    if (first)
        *first = lo;
    if (last)
        *last = hi;
    return n ? hi - lo + 1 : 0;
}

std::uint32_t Logic_Analyzer_Control::get_bus_channel_mask(int la, int bus) const {
    int first = 0, last = 0;
    if (get_bus_channel_span(la, bus, &first, &last) == 0)
        return 0;
    const bool reversed = model_->bus(bus).bus_bit_order->get() == 1;
    std::uint32_t mask = 0;
    for (int c = first; c <= last; ++c)
        if (model_->channel(c).channel_bus_id->get() & (1u << bus))
            mask |= 1u << (reversed ? last - c : c - first);
    return mask;
}

void Logic_Analyzer_Control::sync_group_flags(int la) {
    if (!la_ok(la))
        return;
    bool low = false, high = false;
    for (int c = 0; c < 8; ++c)
        low = low || get_channel_active(la, c);
    for (int c = 8; c < 16; ++c)
        high = high || get_channel_active(la, c);
    set_l8_channel_active(la, low, true);
    set_h8_channel_active(la, high, true);
    push(LA_CMD_HW);
}

int Logic_Analyzer_Control::set_threshold_zero_codes(int la, int l8, int h8) {
    if (!la_ok(la))
        return 0;
    model_->calibration().l8_zero = static_cast<std::uint16_t>(l8);
    model_->calibration().h8_zero = static_cast<std::uint16_t>(h8);
    push(LA_CMD_HW);
    return 1;
}

bool Logic_Analyzer_Control::get_threshold_zero_codes(int la, int* l8, int* h8) const {
    if (!la_ok(la))
        return false;
    *l8 = static_cast<std::int16_t>(model_->calibration().l8_zero);
    *h8 = static_cast<std::int16_t>(model_->calibration().h8_zero);
    return true;
}

bool Logic_Analyzer_Control::write_hw_param(int la) {
    if (!la_ok(la))
        return false;
    LaCalibration& c = model_->calibration();
    c.magic = LA_HW_MAGIC;
    c.l8_gain = c.h8_gain = LA_DEFAULT_GAIN;
    const std::string part = std::string("mount -o remount,rw ") + DATA_PARTITION;
    const std::string back = std::string("mount -o remount,ro ") + DATA_PARTITION;
    if (links_->run_command)
        links_->run_command(part.c_str());
    const std::string path = osc::sys_path(model_->hw_param_path());
    const bool ok = write_file_atomic(path, &c, sizeof c) == 0;
    if (links_->run_command)
        links_->run_command(back.c_str());
    return ok;
}

bool la_is_active() {
    Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
    return c && c->get_la_active(0);
}

bool la_digital_threshold(int group, double* millivolts) {
    Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
    if (!c || !millivolts || group < 0 || group > 1)
        return false;
    *millivolts = group == 0 ? c->get_l8_channel_threshold(0) : c->get_h8_channel_threshold(0);
    return true;
}
