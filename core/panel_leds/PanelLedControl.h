#pragma once
// The LEDs in the key-panel keys: what each should show, derived from the instrument's state,
// and only the changes sent over the key-panel link.
#include "runtime_utils/hook_members.h"

#include <cstdint>
#include <functional>
#include <mutex>

constexpr int PANEL_LED_COUNT = 39;

// The instrument state the LED rules read, taken at once so one update sees one state.
struct PanelLedState {
    int acq_status = 0;          // 0 stopped, else running; 2 and 3 light their own LEDs
    int trigger_mode = 0;        // 0 AUTO, 1 NORMAL, 2 SINGLE
    int trigger_src = 0;         // source of row 0 of the current channel's trigger set
    int trigger_type = 0;        // type of the source's trigger set (0 = edge)
    int polarity = 0;            // edge polarity 0..2
    bool model_active[12] = {};  // channel models 0..3 analog, 4..7 math, 8..11 reference
    int current_channel = 0;     // raw id of the current channel
    bool digital_active = false;
    bool touch_locked = false;
};

// Where the state comes from. Left empty, the state is the default one, read from the trigger
// control, the channel order, the acquisition core and the "touch_state" cell; the parts above
// the LEDs (the digital channels) add theirs to it.
struct PanelLedStateSource {
    std::function<PanelLedState()> state;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PanelLedStateSource;
        OSC_FILLS(state);
    }
};
// The default source's state, for sources that add to it.
PanelLedState default_panel_led_state();
void set_panel_led_state_source(PanelLedStateSource source);
// The source set last (the hook list describes it).
PanelLedStateSource& panel_led_state_source();
PanelLedState read_panel_led_state();

// Sends one LED frame (id, value); the default goes to the key panel's led_status_ctrl.
using PanelLedSender = std::function<int(std::uint8_t id, std::uint8_t value)>;

class PanelLedControl {
public:
    // Builds with the frame sender and state source; sends (255, 0) once.
    explicit PanelLedControl(PanelLedSender sender = {});

    static PanelLedControl* instance();
    // Creates the process-wide object (core start-up, after the key panel).
    static PanelLedControl* create();

    void set_led(int entry, bool on);
    std::uint8_t get_led(int entry);
    void set_all_leds(bool on);
    void set_refresh_all(bool flag);
    // A test screen drives the LEDs while this is set.
    void set_test_mode(bool on);
    bool test_mode();
    void led_status_check();
    void led_status_check(const PanelLedState& s);
    void update_to_hw();

    std::uint8_t led_id(int entry) const;
    std::uint32_t get_color(int entry, const PanelLedState& s) const;

private:
    struct Entry {
        std::uint8_t id = 0;
        std::uint8_t requested = 0;
        std::uint8_t sent = 0;
        std::uint32_t colour = 0;
    };
    int send(std::uint8_t id, std::uint8_t value);

    std::recursive_mutex mtx_;
    PanelLedSender sender_;
    std::uint8_t refresh_all_ = 0;
    bool test_mode_ = false;
    Entry entries_[PANEL_LED_COUNT];
    // The trigger source the status check last logged (none at first).
    int logged_src_ = -1;
};
