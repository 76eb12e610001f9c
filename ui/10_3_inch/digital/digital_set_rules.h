#pragma once
// What the pages of the digital channels window decide, apart from their widgets: channel
// order, presets, the byte switches and groups that follow the channels, the wave-size rule,
// bus membership, group membership, threshold values and the custom label list. Everything
// acts on analyzer 0 through Logic_Analyzer_Control, whose setters notify the bound controls.
#include <cstdint>
#include <string>
#include <vector>

class Logic_Analyzer_Control;

constexpr int DIGITAL_CHANNELS = 16;   // D0..D15
constexpr int DIGITAL_BUS_ROWS = 18;   // D0..D15, BUS0, BUS1
constexpr int DIGITAL_GROUPS = 4;

// The channel a button of a 16-button matrix shows (rows D3 D2 D1 D0 .. D15 D14 D13 D12);
// buttons 16 and 17 of the bus page show the buses.
constexpr int digital_button_channel(int button) { return button < DIGITAL_CHANNELS ? button ^ 3 : button; }

// The indicator's lamp of a channel 0..15: dark while the analyzer is off or the channel is
// off; the selected channel's focus lamp before the clock lamp of an active bus.
enum class digital_lamp { off, on, focus, clock };
digital_lamp digital_lamp_state(const Logic_Analyzer_Control& la, int channel);
// The lamp in row r, column c of the indicator's 4 x 4 field (D3 D2 D1 D0 on top).
constexpr int digital_lamp_channel(int row, int col) { return 4 * row + 3 - col; }

// Moves an active channel (0..15) by delta places in the display order of the active
// channels, shifting the channels in between.
void move_channel_position(Logic_Analyzer_Control& la, int channel, int delta);

// Preset button 0..7: D0..D3 on, off, D4..D7 on, off, D8..D11 on, off, D12..D15 on, off.
void apply_channel_preset(Logic_Analyzer_Control& la, int button);

// The byte switches follow their channels; a group with no active member is switched off
// (without notification). The states the basic page shows afterwards.
struct digital_switch_state {
    bool l8_on = false;
    bool h8_on = false;
    bool group_on[DIGITAL_GROUPS] = {};
};
digital_switch_state refresh_switches_and_groups(Logic_Analyzer_Control& la);

int active_channel_count(const Logic_Analyzer_Control& la);
// More than 8 active channels do not fit wave size 2: it becomes 1.
void apply_wave_size_rule(Logic_Analyzer_Control& la);
// Item 2 of the wave-size list is offered only with at most 8 active channels.
bool wave_size_large_allowed(const Logic_Analyzer_Control& la);

// Fast select t (0..7) of a bus: D0..D7, D8..D15, D0..D15, the members of group 0..3, none.
// Only the bus's own bit of each channel's bus mask changes.
void apply_bus_fast_select(Logic_Analyzer_Control& la, int bus, int choice);
// A member button of the bus page toggled: the channel's bit of that bus.
void set_bus_member(Logic_Analyzer_Control& la, int bus, int channel, bool member);
// Members of a bus among the 18 rows, written as its bit width.
int update_bus_bitwidth(Logic_Analyzer_Control& la, int bus);
// The clock list's choice: the jitter controls are usable only without a clock channel (18).
bool bus_jitter_usable(int clock_channel);

// Group page: one member, all, none, or the default quad 4g..4g+3 (which leaves the group's
// other members and the quad's other groups).
void set_group_member(Logic_Analyzer_Control& la, int group, int channel, bool member);
void group_select_all(Logic_Analyzer_Control& la, int group);
void group_clear(Logic_Analyzer_Control& la, int group);
void group_default(Logic_Analyzer_Control& la, int group);
bool group_has_member(const Logic_Analyzer_Control& la, int group, int channel);

// Threshold list items 0..8 in volts; item 9 is the custom value.
constexpr int DIGITAL_THRESHOLD_PRESETS = 9;
constexpr int DIGITAL_THRESHOLD_CUSTOM = 9;
double digital_threshold_preset(int item);
// A chosen value in millivolts: limited to +-20 V, rounded to the nearest millivolt.
int threshold_millivolts(double volts);
// A typed custom value: truncated toward zero (single precision), limited likewise.
int typed_threshold_millivolts(double volts);
// The list item that shows a stored threshold: custom flag set, a preset of that value, or
// the custom entry for any other value.
int threshold_item(bool custom, int millivolts);

// The custom label names offered beside the fixed ones. Entries are names of at most 9
// characters or "\n" row breaks; at most 12 entries.
constexpr int CUSTOM_LABEL_ENTRIES = 12;
constexpr int CUSTOM_LABEL_CHARS = 9;
constexpr int ADD_LABEL_BYTES = 100;
struct custom_label_list {
    std::vector<std::string> entries;

    // From the stored text: pieces ended by "@", zero bytes skipped. A longer piece keeps its
    // first 9 characters and entries past the 12th are ignored, so a damaged text cannot
    // overrun the list.
    void load(const char* stored, int size);
    // The stored form: every entry followed by "@".
    std::string text() const;
    // Adds a name; the second name of a row of four gets a row break before the next. False
    // when the list is full.
    bool add(const std::string& name);
    bool full() const { return entries.size() > CUSTOM_LABEL_ENTRIES - 1; }
};
// The fixed label choices ("\n" starts a row), then the custom entries.
std::vector<std::string> label_choices(const custom_label_list& custom);
constexpr int FIXED_LABEL_CHOICES = 27;
// A typed channel label: at most 10 characters (overflow tells whether it was cut).
std::string typed_channel_label(const std::string& text, bool* overflow);
