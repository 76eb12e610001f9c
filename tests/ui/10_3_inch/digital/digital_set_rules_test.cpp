// The digital channels window's rules on a recording controller: channel order by the knob,
// presets with the byte switches and groups that follow, the wave-size rule, bus and group
// membership, threshold values and the custom label list.
#include "tests/core/logic_analyzer/la_fixture.h"
#include "ui/10_3_inch/digital/digital_set_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using DigitalRules = LaTest;

constexpr int L = 0;

void only(Logic_Analyzer_Control& la, std::initializer_list<int> channels) {
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        la.set_channel_active(L, ch, false, false);
    for (int ch : channels)
        la.set_channel_active(L, ch, true, false);
}

TEST_F(DigitalRules, MatrixButtonsReadD3ToD12) {
    EXPECT_EQ(digital_button_channel(0), 3);
    EXPECT_EQ(digital_button_channel(3), 0);
    EXPECT_EQ(digital_button_channel(15), 12);
    EXPECT_EQ(digital_button_channel(16), 16);
    EXPECT_EQ(digital_button_channel(17), 17);
}

TEST_F(DigitalRules, IndicatorLamps) {
    EXPECT_EQ(digital_lamp_channel(0, 0), 3);
    EXPECT_EQ(digital_lamp_channel(0, 3), 0);
    EXPECT_EQ(digital_lamp_channel(3, 0), 15);
    only(*la, {0, 1, 2});
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        EXPECT_EQ(digital_lamp_state(*la, ch), digital_lamp::off) << "analyzer off: every lamp dark";
    ASSERT_TRUE(la->set_active(L, true, false));
    la->set_select_channel(L, 1, false);
    la->set_bus_clk_channel(L, 0, 1, false);
    la->set_bus_active(L, 0, 1, false);
    la->set_bus_clk_channel(L, 1, 2, false);
    la->set_bus_active(L, 1, 0, false);
    EXPECT_EQ(digital_lamp_state(*la, 0), digital_lamp::on);
    EXPECT_EQ(digital_lamp_state(*la, 1), digital_lamp::focus) << "focus before clock";
    EXPECT_EQ(digital_lamp_state(*la, 2), digital_lamp::on) << "the clock of a bus that is off";
    EXPECT_EQ(digital_lamp_state(*la, 5), digital_lamp::off);
    la->set_select_channel(L, 0, false);
    EXPECT_EQ(digital_lamp_state(*la, 1), digital_lamp::clock);
    for (int sel : {16, 17}) {
        la->set_select_channel(L, static_cast<std::uint8_t>(sel), false);
        for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
            EXPECT_NE(digital_lamp_state(*la, ch), digital_lamp::focus) << sel << " " << ch;
    }
}

TEST_F(DigitalRules, KnobMovesTheSelectedChannelInTheDisplayOrder) {
    only(*la, {5});
    la->set_channel_position(L, 5, 4, false);
    move_channel_position(*la, 5, 1);
    EXPECT_EQ(la->get_channel_position(L, 5), 0) << "a single channel goes to the top";

    // Six channels at positions 0..5, D5 at 3: one step up swaps it with position 2.
    only(*la, {0, 1, 2, 5, 6, 7});
    const int order[] = {0, 1, 2, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        la->set_channel_position(L, order[i], static_cast<std::uint8_t>(i), false);
    move_channel_position(*la, 5, -1);
    EXPECT_EQ(la->get_channel_position(L, 5), 2);
    EXPECT_EQ(la->get_channel_position(L, 2), 3);
    EXPECT_EQ(la->get_channel_position(L, 1), 1);
    // Down past the end stops at the last place, the others move up.
    move_channel_position(*la, 5, 10);
    EXPECT_EQ(la->get_channel_position(L, 5), 5);
    EXPECT_EQ(la->get_channel_position(L, 7), 4);
    EXPECT_EQ(la->get_channel_position(L, 2), 2);
    // Inactive channels and bus rows do not move.
    la->set_channel_position(L, 9, 7, false);
    move_channel_position(*la, 9, -1);
    EXPECT_EQ(la->get_channel_position(L, 9), 7);
}

TEST_F(DigitalRules, PresetsSwitchesGroupsAndWaveSize) {
    ASSERT_TRUE(la->set_active(L, true, false));
    for (int g = 0; g < DIGITAL_GROUPS; ++g)
        la->set_group_active(L, g, true, false); // switches the group's channels on too
    only(*la, {0, 1, 2, 3, 9});
    apply_channel_preset(*la, 1);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(la->get_channel_active(L, ch), 0) << ch;
    const digital_switch_state s = refresh_switches_and_groups(*la);
    EXPECT_FALSE(s.l8_on) << "D4..D7 are off too";
    EXPECT_TRUE(s.h8_on);
    // Only D9 is on: group 2 (D8..D11) keeps its check, the others are unchecked.
    EXPECT_FALSE(s.group_on[0]);
    EXPECT_FALSE(s.group_on[1]);
    EXPECT_TRUE(s.group_on[2]);
    EXPECT_FALSE(s.group_on[3]);
    EXPECT_EQ(la->get_group_active(L, 0), 0);
    EXPECT_NE(la->get_group_active(L, 2), 0);

    // A ninth channel with the large wave size: size 1, item 2 no longer offered; back to
    // eight channels the item returns and the size stays.
    only(*la, {0, 1, 2, 3, 4, 5, 6, 7});
    la->set_wave_size(L, 2, false);
    EXPECT_TRUE(wave_size_large_allowed(*la));
    la->set_channel_active(L, 8, true, true);
    apply_wave_size_rule(*la);
    EXPECT_EQ(la->get_wave_size(L), 1);
    EXPECT_FALSE(wave_size_large_allowed(*la));
    la->set_channel_active(L, 8, false, true);
    apply_wave_size_rule(*la);
    EXPECT_TRUE(wave_size_large_allowed(*la));
    EXPECT_EQ(la->get_wave_size(L), 1);
}

TEST_F(DigitalRules, BusMembership) {
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        la->set_channel_bus_id(L, ch, 3, false); // in both buses
    apply_bus_fast_select(*la, 1, 2);
    for (int ch = 0; ch < 16; ++ch)
        EXPECT_EQ(la->get_channel_bus_id(L, ch), 3) << ch;
    EXPECT_EQ(la->get_channel_bus_id(L, 16), 1) << "out of bus 1, still in bus 0";
    EXPECT_EQ(la->get_channel_bus_id(L, 17), 1);
    EXPECT_EQ(update_bus_bitwidth(*la, 1), 16);
    EXPECT_EQ(la->get_bus_bitwidth(L, 1), 16);

    // Group 1 is D4..D7 by default: fast select 4 leaves exactly those.
    apply_bus_fast_select(*la, 1, 4);
    for (int ch = 0; ch < DIGITAL_BUS_ROWS; ++ch)
        EXPECT_EQ((la->get_channel_bus_id(L, ch) >> 1) & 1, ch >= 4 && ch <= 7) << ch;
    EXPECT_EQ(update_bus_bitwidth(*la, 1), 4);
    apply_bus_fast_select(*la, 1, 7);
    EXPECT_EQ(update_bus_bitwidth(*la, 1), 0);

    // The top-left member button is D3; toggling it touches D3's mask only.
    la->set_channel_bus_id(L, 0, 2, false);
    set_bus_member(*la, 0, digital_button_channel(0), false);
    EXPECT_EQ(la->get_channel_bus_id(L, 3), 0);
    EXPECT_EQ(la->get_channel_bus_id(L, 0), 2);

    EXPECT_TRUE(bus_jitter_usable(18));
    EXPECT_FALSE(bus_jitter_usable(17));
    EXPECT_FALSE(bus_jitter_usable(0));
}

TEST_F(DigitalRules, GroupMembership) {
    la->set_channel_group_id(L, 8, 1 | 4, false);
    la->set_channel_group_id(L, 0, 1 | 4, false);
    group_default(*la, 2);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        EXPECT_EQ(group_has_member(*la, 2, ch), ch >= 8 && ch <= 11) << ch;
    EXPECT_EQ(la->get_channel_group_id(L, 8), 4) << "D8 leaves group 0";
    EXPECT_EQ(la->get_channel_group_id(L, 0), 1) << "D0 keeps group 0";

    set_group_member(*la, 0, 9, true);
    set_group_member(*la, 2, 9, false);
    EXPECT_EQ(la->get_channel_group_id(L, 9), 1);
    group_select_all(*la, 3);
    group_clear(*la, 3);
    for (int ch = 0; ch < DIGITAL_CHANNELS; ++ch)
        EXPECT_FALSE(group_has_member(*la, 3, ch)) << ch;
}

TEST_F(DigitalRules, ThresholdValues) {
    EXPECT_EQ(threshold_millivolts(digital_threshold_preset(5)), -1300);
    EXPECT_EQ(threshold_millivolts(0.0006), 1) << "the nearest millivolt";
    EXPECT_EQ(typed_threshold_millivolts(0.0006), 0) << "typed values are truncated";
    EXPECT_EQ(threshold_millivolts(25), 20000);
    EXPECT_EQ(threshold_millivolts(-25), -20000);
    EXPECT_EQ(typed_threshold_millivolts(-25), -20000);
    EXPECT_EQ(threshold_millivolts(-0.0005), -1) << "halves away from zero";
    EXPECT_EQ(threshold_item(false, 1650), 2);
    EXPECT_EQ(threshold_item(true, 1650), DIGITAL_THRESHOLD_CUSTOM);
    EXPECT_EQ(threshold_item(false, 1234), DIGITAL_THRESHOLD_CUSTOM);
}

TEST_F(DigitalRules, CustomLabels) {
    custom_label_list l;
    EXPECT_TRUE(l.add("a"));
    EXPECT_TRUE(l.add("b"));
    EXPECT_TRUE(l.add("c"));
    EXPECT_EQ(l.text(), "a@b@\n@c@") << "the third name starts a new row";
    const std::vector<std::string> choices = label_choices(l);
    ASSERT_EQ(choices.size(), 31u);
    EXPECT_EQ(choices[26], "MOSI");
    EXPECT_EQ(choices[27], "a");

    // Stored and reloaded.
    ASSERT_TRUE(la->set_add_label(L, l.text().c_str(), false));
    char stored[ADD_LABEL_BYTES] = {};
    la->get_add_label(L, stored, sizeof stored);
    custom_label_list again;
    again.load(stored, sizeof stored);
    EXPECT_EQ(again.entries, l.entries);

    // Ten names fill the twelve entries; the next is refused.
    custom_label_list full;
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(full.add("n" + std::to_string(i))) << i;
    EXPECT_EQ(full.entries.size(), 12u);
    EXPECT_FALSE(full.add("x"));

    // A damaged text: 20 pieces, one of 30 characters; 12 entries of at most 9 characters.
    std::string damaged = std::string(30, 'z') + "@";
    for (int i = 0; i < 19; ++i)
        damaged += "p@";
    custom_label_list loaded;
    loaded.load(damaged.c_str(), static_cast<int>(damaged.size()));
    ASSERT_EQ(loaded.entries.size(), 12u);
    EXPECT_EQ(loaded.entries[0], std::string(9, 'z'));
    for (const std::string& e : loaded.entries)
        EXPECT_LE(e.size(), 9u);

    bool cut = false;
    EXPECT_EQ(typed_channel_label("123456789", &cut), "123456789");
    EXPECT_FALSE(cut);
    EXPECT_EQ(typed_channel_label("1234567890AB", &cut), "1234567890");
    EXPECT_TRUE(cut);
}

} // namespace
