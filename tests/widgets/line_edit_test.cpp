// Line edits and the fields built on them: focus look and knob LED, keyboards opened by a double
// tap (one window at most), the IP box, the page index, text and amplitude fields, hex boxes and
// the label boxes.
#include <arpa/inet.h>

#include <cstring>
#include <string>

#include "board/api/input_records.h"
#include "widgets/kel_edit_amp.h"
#include "widgets/kel_hex_bin_keyboard.h"
#include "widgets/kel_hex_box.h"
#include "widgets/kel_hex_box_title.h"
#include "widgets/kel_hexbox.h"
#include "widgets/kel_hexbox_title.h"
#include "widgets/kel_input_textarea.h"
#include "widgets/kel_ip_box.h"
#include "widgets/kel_ip_edit.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_key_line_edit_title.h"
#include "widgets/kel_keyboard_full.h"
#include "widgets/kel_keyboard_num.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_label_edit.h"
#include "widgets/kel_label_edit_win.h"
#include "widgets/kel_line_edit_box.h"
#include "widgets/kel_page_index_edit.h"
#include "widgets/file_chooser.h"
#include "widgets/kel_path_box_basic.h"
#include "widgets/kel_window.h"
#include "widgets/kel_soft_keyboard_amp.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "widgets/kel_text_edit.h"
#include "tests/widgets/keyboard_fixture.h"

namespace osc::test {
namespace {

void gesture(kel_obj* o, int kind) {
    GestureEvent g;
    g.type = kind;
    lv_event_send(o->obj, (lv_event_code_t)get_event_gesture(), &g);
}

void key(kel_obj* o, uint32_t k) { lv_event_send(o->obj, LV_EVENT_KEY, &k); }

// The colour of the top border of a field's picture: tells the three looks apart.
uint32_t look(kel_img* f) { return f->data->pixels()[f->data->width() / 2] & 0xFFFFFF; }
constexpr uint32_t kLookOff = 0x6B717B, kLookHold = 0x90CAF9, kLookOn = 0x1E88E5;

std::string entry_of(kel_soft_keyboard_base* w) {
    char buf[128];
    w->get_input_text(buf, sizeof buf);
    return buf;
}

struct CountingEdit : kel_line_edit {
    using kel_line_edit::kel_line_edit;
    void edit_focus_handle() override { focus_calls++; }
    void edit_unfocus_handle() override { unfocus_calls++; }
    int focus_calls = 0, unfocus_calls = 0;
};

TEST_F(KeyboardLedTest, TapFocusesTheFieldAndLightsTheKnobLed) {
    auto* f = new CountingEdit(gScreen(), 160);
    f->set_pos(100, 100);
    f->set_text("1.25V");
    auto* quiet = new CountingEdit(gScreen(), 160);
    quiet->set_pos(100, 200);
    quiet->led_enable = 0;
    lv_obj_update_layout(lv_disp_get_scr_act(disp));
    lv_area_t a;
    lv_obj_get_coords(f->obj, &a);
    read((lv_coord_t)(a.x1 + 20), (lv_coord_t)(a.y1 + 5), true);
    EXPECT_EQ(look(f), kLookHold) << "held";
    read((lv_coord_t)(a.x1 + 20), (lv_coord_t)(a.y1 + 5), false);
    EXPECT_EQ(look(f), kLookOn);
    EXPECT_EQ(f->editing, 1);
    EXPECT_EQ(f->focus_calls, 1);
    EXPECT_EQ(lv_label_get_text_selection_start(f->label->obj), 0u);
    EXPECT_EQ(lv_label_get_text_selection_end(f->label->obj), 6u) << "the whole text";
    EXPECT_EQ(lv_obj_get_style_bg_color(f->label->obj, LV_PART_SELECTED).full & 0xFFFFFF, 0x3399FFu);
    EXPECT_EQ(knob_led_frame(1), 1);
    f->set_text("2V");
    EXPECT_EQ(lv_label_get_text_selection_end(f->label->obj), 3u) << "a new text is highlighted again";

    const size_t frames = osc::sim::sim_panel().led_frames().size();
    tap_obj(quiet);
    EXPECT_EQ(look(f), kLookOff);
    EXPECT_EQ(f->unfocus_calls, 1);
    EXPECT_EQ(lv_label_get_text_selection_end(f->label->obj), 0u);
    EXPECT_EQ(knob_led_frame(0), 0) << "the focused field let it go";
    EXPECT_EQ(quiet->editing, 1);
    EXPECT_EQ(osc::sim::sim_panel().led_frames().size(), frames + 1) << "the quiet field sent nothing";
}

TEST_F(KeyboardTest, DoubleTapOpensTheKeyboardOfTheKind) {
    char out[50];
    auto* f = new kel_key_line_edit(gScreen(), 160);
    keyboard_limits lim;
    lim.type = 2; // volts
    lim.title = "Offset";
    lim.max_value = 10;
    lim.min_value = -10;
    f->enable_keyboard_input(lim, out, sizeof out);
    f->set_text("2.5V");
    EventCounter ev;
    ev.watch(f);
    gesture(f, 1);
    EXPECT_EQ(f->get_keyboard(), nullptr) << "only a double tap opens";
    gesture(f, kGestureDoubleTap);
    auto* w = dynamic_cast<kel_soft_keyboard_unit*>(f->get_keyboard());
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(lv_label_get_text(w->unit_label->obj), "V");
    EXPECT_EQ(entry_of(w), "2.5");
    lv_obj_update_layout(lv_disp_get_layer_top(disp));
    lv_area_t a;
    lv_obj_get_coords(w->obj, &a);
    EXPECT_NEAR((a.x1 + a.x2) / 2, kUiHorRes / 2, 2) << "centred";
    for (const char* k : {"1", ".", "5"})
        tap_key(w->get_digits(), k);
    tap_key(w->get_multiplier_keys(), "m");
    obj_destroy_release();
    EXPECT_DOUBLE_EQ(f->get_input_value(), 0.0015);
    EXPECT_EQ(ev.keyboard, 1);
    EXPECT_EQ(f->get_keyboard(), nullptr);

    struct Case {
        int kind;
        int unit_set; // -1: none
        const char* unit_text;
        uint16_t input_unit;
    };
    for (const Case& c : {Case{2, 12, "A", 12}, Case{16, -1, "A", 12}, Case{1, -1, "Hz", 2}}) {
        auto* e = new kel_key_line_edit(gScreen(), 160);
        lim.type = c.kind;
        e->enable_keyboard_input(lim, out, sizeof out);
        if (c.unit_set >= 0)
            e->set_input_unit((uint16_t)c.unit_set);
        gesture(e, kGestureDoubleTap);
        auto* u = dynamic_cast<kel_soft_keyboard_unit*>(e->get_keyboard());
        ASSERT_NE(u, nullptr) << c.kind;
        EXPECT_STREQ(lv_label_get_text(u->unit_label->obj), c.unit_text) << c.kind;
        EXPECT_EQ(e->get_input_unit(), c.input_unit);
        e->close();
        obj_destroy_release();
    }
    auto* n = new kel_key_line_edit(gScreen(), 160);
    lim.type = 7;
    n->enable_keyboard_input(lim, out, sizeof out);
    gesture(n, kGestureDoubleTap);
    EXPECT_EQ(n->get_input_unit(), UNIT_NONE);
    ASSERT_NE(dynamic_cast<kel_soft_keyboard_num*>(n->get_keyboard()), nullptr);
    EXPECT_EQ(dynamic_cast<kel_soft_keyboard_unit*>(n->get_keyboard()), nullptr);
    for (int kind : {8, 18, 40}) {
        auto* none = new kel_key_line_edit(gScreen(), 160);
        lim.type = kind;
        none->enable_keyboard_input(lim, out, sizeof out);
        gesture(none, kGestureDoubleTap);
        EXPECT_EQ(none->get_keyboard(), nullptr) << kind;
    }
}

TEST_F(KeyboardTest, OneKeyboardPerFieldAndNoneAfterTheField) {
    char out[50];
    auto* f = new kel_key_line_edit(gScreen(), 160);
    keyboard_limits lim;
    lim.type = 7;
    lim.max_value = 100;
    f->enable_keyboard_input(lim, out, sizeof out);
    f->set_text("3");
    EventCounter ev;
    ev.watch(f);
    gesture(f, kGestureDoubleTap);
    kel_soft_keyboard_base* w = f->get_keyboard();
    ASSERT_NE(w, nullptr);
    const size_t windows = window_vec().size();
    w->set_pos(0, 0);
    f->set_text("4");
    gesture(f, kGestureDoubleTap);
    EXPECT_EQ(f->get_keyboard(), w) << "the open window is reused";
    EXPECT_EQ(window_vec().size(), windows);
    EXPECT_EQ(entry_of(w), "4") << "refilled";
    f->set_input_type(8);
    gesture(f, kGestureDoubleTap); // no keyboard kind: nothing bound twice
    f->set_input_type(7);
    tap_key(static_cast<kel_soft_keyboard_num*>(w)->get_function_keys(), "Enter");
    obj_destroy_release();
    EXPECT_EQ(ev.keyboard, 1) << "one commit, one event";
    EXPECT_DOUBLE_EQ(f->get_input_value(), 4);

    // The close button commits nothing; the next double tap opens a new window.
    gesture(f, kGestureDoubleTap);
    w = f->get_keyboard();
    ASSERT_NE(w, nullptr);
    tap_obj(w->close_btn);
    obj_destroy_release();
    EXPECT_EQ(f->get_keyboard(), nullptr);
    EXPECT_EQ(ev.keyboard, 1);
    gesture(f, kGestureDoubleTap);
    ASSERT_NE(f->get_keyboard(), nullptr);

    // A commit that is no number keeps the value and tells nobody.
    std::strcpy(out, "abc");
    f->get_keyboard()->send_event(get_event_keyboard(), nullptr);
    obj_destroy_release();
    EXPECT_DOUBLE_EQ(f->get_input_value(), 4);
    EXPECT_EQ(ev.keyboard, 1);

    // Deleting the field closes its window.
    gesture(f, kGestureDoubleTap);
    kel_soft_keyboard_base* orphan = f->get_keyboard();
    ASSERT_NE(orphan, nullptr);
    EventCounter wev;
    wev.watch(orphan);
    f->close();
    EXPECT_EQ(wev.deleted, 1);
    EXPECT_EQ(orphan->obj, nullptr);
    obj_destroy_release();
}

TEST_F(KeyboardTest, CaptionedKeyFieldResendsTheCommit) {
    char out[10];
    keyboard_limits lim;
    lim.type = 7;
    lim.title = "Count";
    lim.max_value = 99;
    auto* box = new kel_key_line_edit_title(gScreen(), &lim, out, 120, 0);
    EventCounter field, outer;
    field.watch(box->edit);
    outer.watch(box);
    gesture(box->edit, kGestureDoubleTap);
    ASSERT_NE(box->edit->get_keyboard(), nullptr);
    EXPECT_STREQ(lv_label_get_text(box->edit->get_keyboard()->get_title_label()->obj), "Count");
    tap_key(static_cast<kel_soft_keyboard_num*>(box->edit->get_keyboard())->get_digits(), "9");
    tap_key(static_cast<kel_soft_keyboard_num*>(box->edit->get_keyboard())->get_function_keys(), "Enter");
    EXPECT_EQ(field.keyboard, 1);
    EXPECT_EQ(outer.keyboard, 1);
    EXPECT_STREQ(out, "9");
    lv_obj_update_layout(box->obj);
    EXPECT_EQ(lv_obj_get_x(box->edit->obj), 100);
    EXPECT_EQ(lv_obj_get_width(box->get_title_label()->obj), 100);
    auto* under = new kel_line_edit_box(gScreen(), "Name", 120, 1);
    auto* free_box = new kel_line_edit_box(gScreen(), "Name", 120, 2);
    lv_obj_update_layout(under->obj);
    lv_obj_update_layout(free_box->obj);
    EXPECT_EQ(lv_obj_get_y(under->edit->obj), 24);
    EXPECT_EQ(lv_obj_get_x(free_box->edit->obj), 0);
    EXPECT_EQ(lv_obj_get_y(free_box->edit->obj), 0);
}

TEST_F(KeyboardTest, IpBoxShowsOnlyAddresses) {
    const char* long_max = "1234567890123456789012345";
    keyboard_text_limits tl{"IP", "192.168.1.1", long_max, "0.0.0.0"};
    auto* box = new kel_ip_box(gScreen(), &tl, 200, 1);
    EXPECT_EQ(std::strlen(box->edit->max_buf), 19u) << "limit texts are cut to their buffers";
    box->set_text("192.168.1.10");
    EventCounter ev;
    ev.watch(box);
    struct Case {
        const char* typed;
        bool taken;
    };
    for (const Case& c : {Case{"192.168.1.300", false}, Case{"1,2,3,4", false}, Case{"192.168.1.30", true}}) {
        gesture(box->edit, kGestureDoubleTap);
        kel_soft_keyboard_base* w = box->edit->get_keyboard();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(entry_of(w), box->get_text());
        w->set_input_text(c.typed);
        tap_key(static_cast<kel_soft_keyboard_num*>(w)->get_function_keys(), "Enter");
        obj_destroy_release();
        EXPECT_EQ(box->edit->get_keyboard(), nullptr);
        EXPECT_STREQ(box->get_out_text(), c.typed);
        EXPECT_EQ(box->get_text(), std::string(c.taken ? c.typed : "192.168.1.10")) << c.typed;
        EXPECT_EQ(take_prompt() == prompt_text("MSG_ERROR_INVALID_ADDR"), !c.taken) << c.typed;
    }
    EXPECT_EQ(ev.keyboard, 1);
    box->set_ip(-1);
    EXPECT_STREQ(box->get_text(), "255.255.255.255");
    EXPECT_EQ(box->get_ip(), -1);
    uint32_t a = 0;
    inet_pton(AF_INET, "10.0.0.7", &a);
    box->set_ip((int32_t)a);
    EXPECT_STREQ(box->get_text(), "10.0.0.7");
    EXPECT_EQ(box->get_ip(), (int32_t)a);
    box->set_keyboard_disabled(true);
    gesture(box->edit, kGestureDoubleTap);
    EXPECT_EQ(box->edit->get_keyboard(), nullptr);
}

TEST_F(KeyboardTest, PageIndexStepsTheLastCommittedNumber) {
    keyboard_text_limits tl{"Page", "1", "5", "1"};
    auto* p = new kel_page_index_edit(gScreen(), &tl, 80);
    EventCounter ev;
    ev.watch(p);
    struct Case {
        const char* out;
        const char* shown;
        uint32_t key;
        const char* after;
        int events;
    };
    const Case cases[] = {
        {"5", "5", 128, "5", 0}, {"5", "5", 127, "4", 1}, {"1", "3", 128, "2", 1},
        {"", "3", 128, "1", 1},  {"1", "1", 127, "1", 0},
    };
    for (const Case& c : cases) {
        ev.keyboard = 0;
        std::strcpy(p->out_buf, c.out);
        p->set_text(c.shown);
        key(p, c.key);
        EXPECT_STREQ(p->get_text(), c.after) << c.out << " " << c.key;
        EXPECT_EQ(ev.keyboard, c.events) << c.out << " " << c.key;
    }
    key(p, 129);
    kel_soft_keyboard_base* w = p->get_keyboard();
    ASSERT_NE(w, nullptr);
    key(p, 129);
    EXPECT_EQ(p->get_keyboard(), w) << "a second press opens nothing";
    EXPECT_EQ(p->led_enable, 0);
}

TEST_F(KeyboardTest, TextEditRefusesBlankNames) {
    auto* t = new kel_text_edit(gScreen(), "Name", 120);
    t->set_reject_blank();
    t->set_text("old");
    EventCounter ev;
    ev.watch(t);
    gesture(t, kGestureDoubleTap);
    kel_soft_keyboard_full* w = t->get_keyboard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lv_obj_get_parent(w->obj), lv_disp_get_layer_top(disp)) << "on the top layer";
    EXPECT_EQ(w->get_entry()->get_max_length(), 16);
    w->set_input_text("   ");
    tap_key(w->get_keyboard(), "Enter");
    EXPECT_EQ(take_prompt(), prompt_text("MSG_NORMAL_NAME_EMPTY"));
    EXPECT_EQ(t->get_keyboard(), w) << "kept open for a correction";
    EXPECT_EQ(ev.keyboard, 0);
    w->set_input_text("a rather long channel name");
    tap_key(w->get_keyboard(), "Enter");
    obj_destroy_release();
    EXPECT_STREQ(t->get_text(), "a rather long channel name");
    EXPECT_EQ(lv_label_get_long_mode(t->label->obj), LV_LABEL_LONG_SCROLL);
    EXPECT_EQ(t->get_keyboard(), nullptr);
    EXPECT_EQ(ev.keyboard, 1);
}

TEST_F(KeyboardTest, AmplitudeFieldTellsOnlyCommits) {
    auto* a = new kel_edit_amp(gScreen(), "Amplitude", 120);
    a->set_text("1.5mVpp");
    EventCounter ev;
    ev.watch(a);
    key(a, 128);
    EXPECT_EQ(ev.keyboard, 0) << "a knob key is no commit";
    gesture(a, kGestureDoubleTap);
    ASSERT_NE(a->keyboard, nullptr);
    EXPECT_EQ(entry_of(a->keyboard), "1.500");
    tap_key(a->keyboard->get_digits(), "2");
    tap_key(a->keyboard->get_unit_keys(), "Vrms");
    obj_destroy_release();
    EXPECT_EQ(ev.keyboard, 1);
    EXPECT_STREQ(a->get_text(), "2Vrms");
    EXPECT_EQ(a->keyboard, nullptr);
    key(a, 127);
    EXPECT_EQ(ev.keyboard, 1);
}

std::string hex_text(kel_hex_box* h) { return h->get_text(); }

TEST_F(KeyboardTest, HexBoxKnobEditing) {
    auto* box = new kel_hex_box_title(gScreen(), "Data", (uint8_t)8, (uint8_t)1, 120, 0);
    kel_hex_box* h = box->get_hex_box();
    EXPECT_EQ(hex_text(h), "11111111");
    const uint8_t a5 = 0xA5, none = 0;
    box->set_data(&a5, &none);
    EXPECT_EQ(hex_text(h), "A5");
    EventCounter field, outer;
    field.watch(h);
    outer.watch(box);
    tap_obj(h);
    EXPECT_EQ(lv_label_get_text_selection_start(h->label->obj), 0u);
    EXPECT_EQ(lv_label_get_text_selection_end(h->label->obj), 1u) << "the A";
    key(h, 128);
    EXPECT_EQ(hex_text(h), "B5");
    uint8_t d = 0;
    box->get_data(&d, 1);
    EXPECT_EQ(d, 0xB5);
    EXPECT_EQ(field.value_changed, 1);
    EXPECT_EQ(outer.value_changed, 1);
    key(h, 149);
    key(h, 149);
    EXPECT_EQ(h->cursor, 1) << "knob B stops at the last digit";
    uint8_t big[17];
    EXPECT_FALSE(box->get_data(big, 17));

    struct Case {
        uint8_t bits, groups;
        uint8_t data[2], mask[2];
        const char* text;
        int cursor;
        uint32_t key;
        const char* after;
        uint8_t mask_after;
    };
    const Case cases[] = {
        {7, 1, {0x70, 0}, {0, 0}, "70", 0, 128, "70", 0x00},       // the 3-bit top digit stays 7
        {7, 1, {0x00, 0}, {0, 0}, "00", 0, 127, "X0", 0x70},       // 0 down is X: bits 4..6
        {8, 1, {0x0F, 0}, {0x03, 0}, "0*", 1, 128, "0*", 0x03},    // a partial digit never steps
        {8, 2, {0x12, 0x34}, {0, 0}, "3412", 0, 128, "4412", 0x00}, // group 1 first
    };
    for (const Case& c : cases) {
        auto* x = new kel_hex_box(gScreen(), "P", c.bits, c.groups, 120);
        x->set_data(c.data, c.mask);
        EXPECT_EQ(hex_text(x), c.text);
        x->cursor = c.cursor;
        key(x, c.key);
        EXPECT_EQ(hex_text(x), c.after) << c.text;
        uint8_t m[2] = {};
        x->get_mask(m, 1);
        EXPECT_EQ(m[0], c.mask_after) << c.text;
    }
    auto* wide = new kel_hex_box(gScreen(), "P", 63, 4, 120);
    EXPECT_LE(wide->bits * wide->groups, 128) << "the shape never passes 128 bits";
    EXPECT_EQ(wide->digits(), 32);
}

// A caption wider than the 100 pixels before the field ("Payload length") moves the field past
// it instead of running under it; a short one leaves the field at 100.
TEST_F(KeyboardTest, HexBoxCaptionEndsBeforeItsField) {
    for (const char* caption : {"Data", "Payload length", "A much longer caption"}) {
        auto* box = new kel_hex_box_title(gScreen(), caption, (uint8_t)7, (uint8_t)1, 160, 0);
        lv_obj_update_layout(box->obj);
        kel_label* t = box->get_title_label();
        ASSERT_NE(t, nullptr);
        const int caption_right = t->obj->coords.x1 + t->get_text_width() - 1;
        const int field_left = box->get_hex_box()->obj->coords.x1;
        EXPECT_LT(caption_right, field_left) << caption;
        if (t->get_text_width() < 95)
            EXPECT_EQ(field_left - box->obj->coords.x1, 100) << caption;
        box->close();
    }
}

TEST_F(KeyboardTest, HexBoxKeyboardCommit) {
    auto* h = new kel_hex_box(gScreen(), "Address", 8, 1, 120);
    const uint8_t v = 0x3C, m = 0;
    h->set_data(&v, &m);
    EventCounter ev;
    ev.watch(h);
    gesture(h, kGestureDoubleTap);
    kel_hex_bin_keyboard* kb = h->get_keyboard();
    ASSERT_NE(kb, nullptr);
    gesture(h, kGestureDoubleTap);
    EXPECT_EQ(h->get_keyboard(), kb) << "one window";
    tap_key(kb->hex_keys, "X");
    tap_key(kb->function_keys, "Ok");
    obj_destroy_release();
    EXPECT_EQ(h->get_keyboard(), nullptr);
    EXPECT_EQ(ev.keyboard, 1);
    EXPECT_EQ(hex_text(h), "XC");
    uint8_t mask = 0;
    h->get_mask(&mask, 1);
    EXPECT_EQ(mask, 0xF0);
    EXPECT_EQ(h->from_keyboard, 1);
    h->set_data(&v, &m);
    EXPECT_EQ(lv_label_get_text_selection_end(h->label->obj), 0u) << "no highlight until a knob edit";
}

TEST_F(KeyboardTest, PlainHexNumberBox) {
    auto* t = new kel_hexbox_title(gScreen(), "ID", 3, 100, 0);
    t->set_value(0x1FFF);
    EXPECT_EQ(t->get_value(), 0xFFFu) << "clamped to three digits";
    EXPECT_STREQ(t->hexbox->get_text(), "FFF");
    EventCounter ev;
    ev.watch(t);
    t->hexbox->cursor = 1;
    key(t->hexbox, 127);
    EXPECT_STREQ(t->hexbox->get_text(), "FEF");
    key(t->hexbox, 129);
    EXPECT_EQ(t->get_value(), 0u);
    EXPECT_EQ(ev.value_changed, 2);
}

TEST_F(KeyboardTest, LabelEditAndLabelBox) {
    auto* plate = new kel_label_edit(gScreen(), "D0");
    plate->set_pos(100, 100);
    EventCounter ev;
    ev.watch(plate);
    static std::string name;
    lv_obj_add_event_cb(
        plate->obj, [](lv_event_t* e) { name = (const char*)lv_event_get_param(e); },
        (lv_event_code_t)get_event_keyboard(), nullptr);
    tap_obj(plate->get_edit());
    EXPECT_EQ(ev.clicked, 1) << "a tap on the field reaches the plate";
    gesture(plate->get_edit(), kGestureDoubleTap);
    kel_soft_keyboard_full* w = plate->get_edit()->get_keyboard();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lv_obj_get_parent(w->obj), lv_disp_get_layer_top(disp));
    EXPECT_EQ(w->get_entry()->get_max_length(), 10);
    w->set_input_text("CLK");
    tap_key(w->get_keyboard(), "Enter");
    obj_destroy_release();
    EXPECT_EQ(name, "CLK");
    EXPECT_STREQ(plate->get_text(), "CLK");
    EXPECT_EQ(look(plate->get_edit()), kLookOn);
    plate->set_on(false);
    EXPECT_EQ(look(plate->get_edit()), kLookOff);

    auto* box = new kel_label_box(gScreen(), "Name", 160, 0);
    EventCounter field, outer;
    field.watch(box->get_edit());
    outer.watch(box);
    gesture(box->get_edit(), kGestureDoubleTap);
    box->get_edit()->get_keyboard()->set_input_text("wave1");
    tap_key(box->get_edit()->get_keyboard()->get_keyboard(), "Enter");
    EXPECT_EQ(field.keyboard, 1);
    EXPECT_EQ(outer.keyboard, 1);
    EXPECT_STREQ(box->get_text(), "wave1");
    lv_obj_update_layout(box->obj);
    EXPECT_EQ(lv_obj_get_x(box->get_edit()->obj), 100);

    kel_label_edit_win::toggle();
    ASSERT_NE(kel_label_edit_win::instance(), nullptr);
    EXPECT_STREQ(lv_label_get_text(kel_label_edit_win::instance()->get_title_label()->obj), "Reference");
    kel_label_edit_win::toggle();
    EXPECT_EQ(kel_label_edit_win::instance(), nullptr);
}

// The plain path box opens the chooser at the root of "Local" listing every file; a choice
// replaces the path and notifies, closing the chooser without one changes nothing.
TEST_F(KeyboardTest, PlainPathBoxTakesTheChosenPath) {
    static file_chooser_request asked;
    static std::string chosen;
    file_chooser_links& links = get_file_chooser_links();
    links.open = [](const file_chooser_request& r) -> kel_window* {
        asked = r;
        return new kel_window(gScreen(), kWindowTitleHeight);
    };
    links.selected_path = [](kel_window*) { return chosen; };
    auto* box = new kel_path_box_basic(gScreen(), "Path", 200, 0);
    EXPECT_EQ(box->edit->get_x(), 100);
    box->set_path("Local:/old");
    int changes = 0;
    lv_obj_add_event_cb(box->obj, [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); },
                        LV_EVENT_VALUE_CHANGED, &changes);
    gesture(box->edit, 1);
    EXPECT_EQ(box->browser, nullptr) << "a single tap opens nothing";
    gesture(box->edit, kGestureDoubleTap);
    ASSERT_NE(box->browser, nullptr);
    EXPECT_EQ(asked.type_mask, 0x8000000u);
    EXPECT_FALSE(asked.folder_mode);
    EXPECT_FALSE(asked.start.has_value());
    box->browser->close();
    obj_destroy_release();
    EXPECT_EQ(box->browser, nullptr);
    EXPECT_EQ(box->get_path(), "Local:/old");
    EXPECT_EQ(changes, 0);
    gesture(box->edit, kGestureDoubleTap);
    ASSERT_NE(box->browser, nullptr);
    chosen = "Local:/wave/a.csv";
    box->browser->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(box->get_path(), "Local:/wave/a.csv");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box->browser, nullptr) << "the chooser closes after the choice";
    gesture(box->edit, kGestureDoubleTap);
    box->close();
    obj_destroy_release();
    EXPECT_TRUE(window_vec().empty()) << "an open chooser goes with its box";
    links = file_chooser_links{};
}

TEST_F(KeyboardTest, EditsRenderToPng) {
    auto* focused = new kel_line_edit_box(gScreen(), "Level", 160, 0);
    focused->set_pos(40, 60);
    focused->set_text("1.25V");
    keyboard_text_limits tl{"IP", "0.0.0.0", "255.255.255.255", "0.0.0.0"};
    auto* ip = new kel_ip_box(gScreen(), &tl, 200, 0);
    ip->set_pos(40, 110);
    ip->set_text("192.168.1.30");
    auto* hex = new kel_hex_box_title(gScreen(), "Data", (uint8_t)8, (uint8_t)2, 160, 0);
    hex->set_pos(40, 160);
    const uint8_t d[2] = {0xA5, 0x3C}, m[2] = {0, 0x0F};
    hex->set_data(d, m);
    auto* plate = new kel_label_edit(gScreen(), "D0");
    plate->set_pos(40, 210);
    plate->set_text("CLK");
    plate->set_on(true);
    tap_obj(focused->edit);
    const std::string path = render_png("edits.png");
    ASSERT_FALSE(path.empty());
    lv_area_t a;
    lv_obj_get_coords(focused->edit->obj, &a);
    EXPECT_EQ(screen_px((lv_coord_t)((a.x1 + a.x2) / 2), a.y1), kLookOn) << "focused border";
    lv_obj_get_coords(ip->edit->obj, &a);
    EXPECT_EQ(screen_px((lv_coord_t)((a.x1 + a.x2) / 2), a.y1), kLookOff);
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "'").c_str()), 0);
}

} // namespace
} // namespace osc::test
