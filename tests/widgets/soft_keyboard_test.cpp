// The keyboard windows, driven by taps: pre-fills, commits, limits, units and the owner's buffer.
#include <cstring>
#include <string>

#include "widgets/keyboard_text.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard_full.h"
#include "widgets/kel_keyboard_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_soft_keyboard_amp.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "tests/widgets/keyboard_fixture.h"

namespace osc::test {
namespace {

std::string entry_text(kel_soft_keyboard_base* w) {
    char buf[256];
    w->get_input_text(buf, sizeof buf);
    return buf;
}

keyboard_limits limits(double def, double max, double min) {
    keyboard_limits l;
    l.title = "Level";
    l.def_value = def;
    l.max_value = max;
    l.min_value = min;
    return l;
}

TEST(FormatCurrency, GroupsBothSidesAndDropsTrailingZeros) {
    struct Case {
        double x;
        const char* text;
    };
    const Case cases[] = {
        {1234567.5, "1,234,567.5"}, {0.000001, "0.000,001"}, {5, "5"},        {1000, "1,000"},
        {0, "0"},                   {-100, "-100"},          {-1500.25, "-1,500.25"}, {1e15, "1000000000000000"} /* no point printed: nothing grouped, nothing dropped */,
    };
    for (const Case& c : cases) {
        char out[30];
        formatCurrency(out, c.x);
        EXPECT_STREQ(out, c.text) << c.x;
    }
}

TEST_F(KeyboardTest, NumericWindowCommitsTypedValues) {
    char out[50];
    struct Case {
        const char* name;
        const char* prefill;
        std::vector<const char*> keys; // digits first, the last key commits
        const char* committed;
        bool limit_prompt;
        keyboard_limits lim;
    };
    const Case cases[] = {
        {"pre-fill replaced", "2.5", {"7", "Enter"}, "7", false, limits(5, 10, -2)},
        {"above the maximum", "1", {"2", "0", "Enter"}, "10", true, limits(5, 10, -2)},
        {"below the minimum", "1", {"3", "+/-", "Enter"}, "-2", true, limits(5, 10, -2)},
        {"default", "1", {"Def", "Enter"}, "1k", false, limits(1000, 10000, 0)},
    };
    for (const Case& c : cases) {
        auto* w = new kel_soft_keyboard_num(gScreen(), c.lim, out, sizeof out, UNIT_NONE);
        w->center();
        EventCounter ev;
        ev.watch(w);
        w->set_value_text(c.prefill);
        for (const char* k : c.keys) {
            kel_matrix_btns* m = std::string("Enter Def Max Min").find(k) != std::string::npos
                                     ? w->get_function_keys()
                                     : static_cast<kel_matrix_btns*>(w->get_digits());
            if (std::string(k) == "Def") {
                tap_key(m, k);
                EXPECT_EQ(entry_text(w), "1,000") << "Def shows the grouped default";
                continue;
            }
            tap_key(m, k);
        }
        obj_destroy_release();
        EXPECT_STREQ(out, c.committed) << c.name;
        EXPECT_EQ(ev.keyboard, 1) << c.name;
        EXPECT_EQ(ev.deleted, 1) << c.name << ": the window closes itself";
        EXPECT_EQ(take_prompt() == prompt_text("MSG_WARNING_LIMIT"), c.limit_prompt) << c.name;
    }
}

TEST_F(KeyboardTest, UnitWindowMultiplierKeyCommitsAtOnce) {
    char out[50];
    auto* w = new kel_soft_keyboard_unit(gScreen(), limits(0, 10, 0), out, sizeof out, 3 /* V */);
    EventCounter ev;
    ev.watch(w);
    w->set_value_text("2V");
    for (const char* k : {"1", ".", "5"})
        tap_key(w->get_digits(), k);
    EXPECT_EQ(entry_text(w), "1.5");
    tap_key(w->get_multiplier_keys(), "m");
    EXPECT_STREQ(out, "1.5mV");
    EXPECT_EQ(ev.keyboard, 1);
    EXPECT_EQ(take_prompt(), "");
    obj_destroy_release();
    EXPECT_EQ(ev.deleted, 1);

    auto* s = new kel_soft_keyboard_unit(gScreen(), limits(0, 10, 0), out, sizeof out, 1 /* s */);
    s->set_value_text("1.5ms");
    EXPECT_EQ(entry_text(s), "0.001,5") << "a pre-fill shows in the window's unit";
    s->close();
}

TEST_F(KeyboardTest, EditKeysAfterAPreFill) {
    char out[50];
    auto* w = new kel_soft_keyboard_num(gScreen(), limits(0, 100, 0), out, sizeof out, UNIT_NONE);
    w->set_value_text("12.5");
    tap_key(w->get_edit_keys(), "Backspace");
    EXPECT_EQ(entry_text(w), "") << "right after a pre-fill Backspace empties the entry";
    for (const char* k : {"4", "2"})
        tap_key(w->get_digits(), k);
    tap_key(w->get_edit_keys(), "Backspace");
    EXPECT_EQ(entry_text(w), "4");
    w->close();
}

TEST_F(KeyboardTest, AnEntryThatIsNoNumberKeepsTheWindowOpen) {
    for (const char* typed : {"", "-", "1.2.3"}) {
        char out[50];
        auto* w = new kel_soft_keyboard_num(gScreen(), limits(0, 100, -100), out, sizeof out, UNIT_NONE);
        EventCounter ev;
        ev.watch(w);
        w->set_input_text(typed);
        w->select_input(false);
        tap_key(w->get_function_keys(), "Enter");
        tap_key(w->get_multiplier_keys(), "k");
        obj_destroy_release();
        EXPECT_EQ(ev.keyboard, 0) << '"' << typed << '"';
        EXPECT_NE(w->obj, nullptr) << '"' << typed << '"';
        EXPECT_EQ(w->get_entry()->is_selected(), 1) << "selected for a correction";
        EXPECT_EQ(out[0], '\0');
        w->close();
        obj_destroy_release();
    }
}

TEST_F(KeyboardTest, ShortBuffersGetFewerDigitsNeverACutText) {
    char out[12];
    std::memset(out, 0x7E, sizeof out);
    char guard[4] = {'g', 'g', 'g', 0};
    auto* w = new kel_soft_keyboard_unit(gScreen(), limits(0, 1e6, -1e6), out, 8, 3);
    w->set_input_text("-123.456789");
    w->select_input(false);
    tap_key(w->get_function_keys(), "Enter");
    EXPECT_STREQ(out, "-123.5V") << "rounded to fit 8 bytes";
    EXPECT_EQ(out[8], 0x7E) << "nothing past the size";
    EXPECT_STREQ(guard, "ggg");
}

TEST_F(KeyboardTest, TextModePassesTextsUnchecked) {
    char out[50];
    keyboard_text_limits tl{"Page", "1", "5", "1"};
    auto* w = new kel_soft_keyboard_num(gScreen(), tl, out, sizeof out);
    EventCounter ev;
    ev.watch(w);
    EXPECT_TRUE(w->is_text_mode());
    ASSERT_NE(w->get_multiplier_keys()->get_btn(0)->disabled_overlay, nullptr);
    ASSERT_NE(w->get_digits()->get_btn(11)->disabled_overlay, nullptr) << "the sign key";
    tap_key(w->get_function_keys(), "Max");
    EXPECT_EQ(entry_text(w), "5");
    w->set_input_text("192.168.1.300");
    tap_key(w->get_function_keys(), "Enter");
    EXPECT_STREQ(out, "192.168.1.300");
    EXPECT_EQ(ev.keyboard, 1);
}

TEST_F(KeyboardTest, AmplitudeWindowCommitsNumberAndUnit) {
    char out[50];
    auto* w = new kel_soft_keyboard_amp(gScreen(), "Amplitude", out, sizeof out);
    EventCounter ev;
    ev.watch(w);
    EXPECT_STREQ(w->get_unit_label_text(), "mVpp");
    w->set_value_text("1.5mVpp");
    EXPECT_EQ(entry_text(w), "1.500");
    EXPECT_STREQ(w->get_unit_label_text(), "mVpp");
    tap_key(w->get_digits(), "2");
    tap_key(w->get_unit_keys(), "Vrms");
    EXPECT_STREQ(out, "2Vrms");
    EXPECT_STREQ(w->get_text(), "2Vrms");
    EXPECT_EQ(ev.keyboard, 1);
    obj_destroy_release();
    EXPECT_EQ(ev.deleted, 1);
}

TEST_F(KeyboardTest, FullWindowStaysOpenAndCloseCommitsNothing) {
    char out[50];
    auto* w = new kel_soft_keyboard_full(gScreen(), "Name", out, sizeof out);
    EventCounter ev;
    ev.watch(w);
    w->set_input_text("wave01");
    tap_key(w->get_keyboard(), "Enter");
    EXPECT_STREQ(out, "wave01");
    tap_obj(w->clear_btn);
    tap_key(w->get_keyboard(), "a");
    tap_key(w->get_keyboard(), "Enter");
    obj_destroy_release();
    EXPECT_STREQ(out, "a") << "exactly the new, shorter text";
    EXPECT_EQ(ev.keyboard, 2);
    EXPECT_NE(w->obj, nullptr) << "the owner closes the full window";
    tap_obj(w->space_btn);
    tap_key(w->get_keyboard(), "b");
    EXPECT_EQ(entry_text(w), "a b");
    w->close();

    char untouched[50];
    std::memset(untouched, 'x', sizeof untouched);
    auto* n = new kel_soft_keyboard_num(gScreen(), limits(0, 1, 0), untouched, sizeof untouched, UNIT_NONE);
    EventCounter nev;
    nev.watch(n);
    tap_key(n->get_digits(), "1");
    tap_obj(n->close_btn);
    obj_destroy_release();
    EXPECT_EQ(nev.keyboard, 0);
    EXPECT_EQ(nev.deleted, 1);
    EXPECT_EQ(std::string(untouched, sizeof untouched), std::string(sizeof untouched, '\0'));
}

TEST_F(KeyboardTest, HelpButtonOpensTheParameterPage) {
    static std::string opened;
    get_help_services().open_help = [](const char* c) { opened = c; };
    char out[50];
    auto* w = new kel_soft_keyboard_full(nullptr, nullptr, out, sizeof out);
    EXPECT_STREQ(lv_label_get_text(w->get_title_label()->obj), "Keyboard") << "the section's title";
    tap_obj(w->help_btn);
    EXPECT_EQ(opened, "PARA_SET");
    w->close();
    obj_destroy_release();
    get_help_services().open_help = nullptr;
    auto* quiet = new kel_soft_keyboard_full(nullptr, "T", out, sizeof out);
    tap_obj(quiet->help_btn); // no help installed: nothing
    quiet->close();
}

} // namespace
} // namespace osc::test
