#include "core/panel_leds/PanelLedControl.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/channel_order/ChannelOrder.h"
#include "board/api/KeyPanel.h"
#include "core/trigger/TriggerControl.h"
#include "base/console_log.h"
#include "board/api/input_cells.h"

#include <atomic>

namespace {

constexpr std::uint8_t kLedIds[PANEL_LED_COUNT] = {
    11, 10, 9,  0,  22, 0,  21, 20, 19, 18, 17, 16, 24, 27, 26, 29, 28, 23, 0,  0,
    25, 30, 31, 5,  6,  7,  8,  13, 0,  0,  0,  0,  0,  0,  0,  0,  0,  15, 14,
};

constexpr std::uint32_t kDefaultColour = 0xFF4C4C;
constexpr std::uint32_t kChannelColours[4] = {0xFF4C00, 0xFFFFFF, 0x00FF00, 0xFF00FF};

constexpr std::uint32_t trigger_source_colour(int src) {
    return src == 0 ? 0xFF5000 : src == 1 ? 0x00FFFF : src == 2 ? 0x00FF00 : src == 3 ? 0xFF00FF
         : src == 22 ? 0x000000 : kDefaultColour;
}

std::mutex g_source_mtx;
PanelLedStateSource g_source;
std::atomic<PanelLedControl*> g_leds{nullptr};

} // namespace

PanelLedState default_panel_led_state() {
    PanelLedState s;
    AcqCoreProvider& acq = acq_core();
    s.acq_status = acq.acq_status();
    for (int id = 0; id < 12; ++id)
        s.model_active[id] = acq.channel_active(id);
    s.current_channel = ChannelOrder::instance().get_current_channel();
    if (TriggerControl* tc = get_trigger_controller()) {
        s.trigger_mode = tc->get_trigger_mode(0);
        const int set = (s.current_channel >= 0 && s.current_channel < 4) ? s.current_channel : 0;
        s.trigger_src = tc->get_trigger_src(set, 0);
        const int src_set = s.trigger_src < 4 ? s.trigger_src : 0;
        s.trigger_type = tc->get_trigger_type(src_set);
        s.polarity = tc->get_polarity(src_set, 0);
    }
    s.touch_locked = input_cells::touch_locked();
    return s;
}

void set_panel_led_state_source(PanelLedStateSource source) {
    std::lock_guard<std::mutex> lk(g_source_mtx);
    g_source = std::move(source);
}

PanelLedStateSource& panel_led_state_source() { return g_source; }

PanelLedState read_panel_led_state() {
    std::function<PanelLedState()> state;
    {
        std::lock_guard<std::mutex> lk(g_source_mtx);
        state = g_source.state;
    }
    return state ? state() : default_panel_led_state();
}

PanelLedControl::PanelLedControl(PanelLedSender sender) : sender_(std::move(sender)) {
    for (int i = 0; i < PANEL_LED_COUNT; ++i)
        entries_[i].id = kLedIds[i];
    send(255, 0);
    led_status_check();
}

PanelLedControl* PanelLedControl::instance() { return g_leds.load(); }

PanelLedControl* PanelLedControl::create() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (!g_leds.load())
        g_leds.store(new PanelLedControl());  // lives for the process
    return g_leds.load();
}

int PanelLedControl::send(std::uint8_t id, std::uint8_t value) {
    if (sender_)
        return sender_(id, value);
    KeyPanel* kp = get_key_panel();
    return kp ? kp->led_status_ctrl(id, value) : -1;
}

void PanelLedControl::set_led(int entry, bool on) {
    if (entry < 0 || entry >= PANEL_LED_COUNT)
        return;
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    entries_[entry].requested = on ? 1 : 0;
}

std::uint8_t PanelLedControl::get_led(int entry) {
    if (entry < 0 || entry >= PANEL_LED_COUNT)
        return 0;
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return entries_[entry].requested;
}

void PanelLedControl::set_all_leds(bool on) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    for (Entry& e : entries_)
        e.requested = on ? 1 : 0;
}

void PanelLedControl::set_refresh_all(bool flag) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    refresh_all_ = flag ? 1 : 0;
}

void PanelLedControl::set_test_mode(bool on) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    test_mode_ = on;
}

bool PanelLedControl::test_mode() {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    return test_mode_;
}

std::uint8_t PanelLedControl::led_id(int entry) const {
    return (entry >= 0 && entry < PANEL_LED_COUNT) ? kLedIds[entry] : 0;
}

std::uint32_t PanelLedControl::get_color(int entry, const PanelLedState& s) const {
    if (entry >= 0 && entry <= 7)
        return kDefaultColour;
    switch (entry) {
    case 8: return 0xFF00FF;
    case 9: return 0x00FF00;
    case 10: return 0xFFFFFF;
    case 11: return 0xFF4C00;
    case 34:
    case 35:
        return (s.current_channel >= 0 && s.current_channel < 4) ? kChannelColours[s.current_channel]
                                                                  : kDefaultColour;
    case 36:
        DEBUG_PRINT("src!!!=%d\r\n", s.trigger_src);
        return (s.trigger_src >= 0 && s.trigger_src <= 22) ? trigger_source_colour(s.trigger_src)
                                                            : kDefaultColour;
    default: return kDefaultColour;
    }
}

void PanelLedControl::led_status_check() { led_status_check(read_panel_led_state()); }

void PanelLedControl::led_status_check(const PanelLedState& s) {
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    auto set = [this](int entry, bool on) { entries_[entry].requested = on ? 1 : 0; };
    const bool running = s.acq_status != 0;
    set(0, running);
    if (s.trigger_mode == 1) {
        set(1, false);
        set(27, true);
    } else if (s.trigger_mode == 2) {
        set(27, false);
        set(1, running);
    } else if (s.trigger_mode == 0) {
        set(1, false);
        set(27, false);
    }
    set(12, false);
    set(20, false);
    set(21, false);
    set(22, false);
    // The check runs with every acquisition status change (the trigger lamps): the source is
    // logged when it changes, not once per acquisition.
    if (s.trigger_src != logged_src_) {
        DEBUG_PRINT("src!!!=%d\r\n", s.trigger_src);
        logged_src_ = s.trigger_src;
    }
    switch (s.trigger_src) {
    case 0: set(12, true); break;
    case 1: set(22, true); break;
    case 2: set(20, true); break;
    case 3: set(21, true); break;
    default: break;
    }
    set(15, false);
    set(16, false);
    if (s.trigger_type == 0) {
        if (s.polarity == 1 || s.polarity == 2)
            set(15, true);
        if (s.polarity == 0 || s.polarity == 2)
            set(16, true);
    }
    set(11, s.model_active[0]);
    set(10, s.model_active[1]);
    set(9, s.model_active[2]);
    set(8, s.model_active[3]);
    set(7, s.model_active[4] || s.model_active[5] || s.model_active[6] || s.model_active[7]);
    set(6, s.model_active[8] || s.model_active[9] || s.model_active[10] || s.model_active[11]);
    const bool analog = s.current_channel >= 0 && s.current_channel < 4;
    for (int e = 32; e <= 36; ++e)
        set(e, analog);
    set(4, s.digital_active);
    set(13, s.acq_status == 3);
    set(14, s.acq_status == 2);
    set(2, s.touch_locked);
}

void PanelLedControl::update_to_hw() {
    // Runs from the acquisition thread and from UI code: one lock keeps their frames whole.
    std::lock_guard<std::recursive_mutex> lk(mtx_);
    if (refresh_all_) {
        for (Entry& e : entries_) {
            e.sent = e.requested ? 0 : 1;
            send(e.id, e.requested);
        }
        return;
    }
    const PanelLedState s = read_panel_led_state();
    // The frame lines stand around a check that logs its trigger source, so they come with it.
    const bool traced = s.trigger_src != logged_src_;
    if (traced)
        DEBUG_PRINT("update_to_hw begin\r\n");
    led_status_check(s);
    if (traced)
        DEBUG_PRINT("update_to_hw end\r\n");
    for (int i = 0; i < PANEL_LED_COUNT; ++i) {
        Entry& e = entries_[i];
        if (e.requested == e.sent)
            continue;
        if (i == 0)
            send(12, e.requested ? 0 : 1);
        // A state the panel never got (no link yet: the start-up passes run before the key
        // panel exists) is sent again at the next update instead of counting as shown.
        if (send(e.id, e.requested) < 0)
            continue;
        e.sent = e.requested;
        if (e.requested) {
            const std::uint32_t c = get_color(i, s);
            if (c != e.colour) {
                e.colour = c;
                if (KeyPanel* kp = get_key_panel())
                    kp->set_led_color(e.id, c);
            }
        }
    }
}
