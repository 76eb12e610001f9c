// The main waveform window as the main screen builds it on the simulated display: its label
// rows, overlays, level lines and touch handling, read back through the controllers and the
// objects' own state.
#include "tests/ui/10_3_inch/main_ui/main_wave_win_fixture.h"
#include "core/area_zoom/kel_area_histo_control.h"
#include "ui/10_3_inch/area_histogram/kel_area_histo_view.h"
#include "ui/10_3_inch/area_histogram/kel_area_overlays.h"
#include "usr_lib/draw/kel_drawing_board.h"
#include "ui/10_3_inch/cursor/kel_cursor_result.h"
#include "ui/10_3_inch/dock/kel_cursor_line.h"

namespace {

using osc::test::hidden;
using osc::test::MainWaveWindow;
using osc::test::text_of;

TEST_F(MainWaveWindow, ObservesTheTimingAnalysisState) {
    EXPECT_EQ(analyze_observer, win);
}

TEST_F(MainWaveWindow, TimeLabelsAtOneMicrosecondPerDivision) {
    ASSERT_TRUE(x->set_scale_time(0, false, true, 1e6)); // picoseconds
    x->set_time(0, false, true, 0.0);
    settle();
    win->update_x_labels();
    const char* expect[7] = {"-3µs", "-2µs", "-1µs", "0s", "1µs", "2µs", "3µs"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(text_of(win->x_labels, i), expect[i]) << i;
}

TEST_F(MainWaveWindow, MiddleLevelLabelIsTheNegatedOffset) {
    y->get_model(0)->set_coarse_en(0, true);
    y->set_scale_value(0, true, 0.2); // 200 mV per division
    y->set_offset(0, true, 0.25);
    settle();
    win->update_y_labels();
    // Three scale steps above and below the negated offset.
    const char* expect[7] = {"350mV", "150mV", "-50mV", "-250mV", "-450mV", "-650mV", "-850mV"};
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(text_of(win->y_labels, i), expect[i]) << i;
    y->set_offset(0, true, 0.0);
}

TEST_F(MainWaveWindow, MiddleLevelLabelShowsValuesAroundZeroWithTheirUnit) {
    y->get_model(0)->set_coarse_en(0, true);
    y->set_scale_value(0, true, 0.2);
    // The offset moves in steps of the channel's offset resolution: the label shows the
    // nearest step, with its sign and its unit.
    struct Case {
        const char* name;
        double offset;  // the middle label shows its negation
        const char* text;
    } cases[] = {{"-1 mV", 0.001, "-800µV"}, {"zero", 0.0, "0V"}, {"+1 mV", -0.001, "800µV"}};
    for (const Case& c : cases) {
        y->set_offset(0, true, c.offset);
        settle();
        win->update_y_labels();
        EXPECT_EQ(text_of(win->y_labels, 3), c.text) << c.name;
    }
    y->set_offset(0, true, 0.0);
}

// The window fits the families' overlays in the order it makes them, each drawn over the ones
// before it.
TEST_F(MainWaveWindow, OverlaysAreFittedInTheFamiliesOrder) {
    x->set_zoom_enable(false, true);
    settle();
    std::vector<std::string> fitted;
    auto fit = [&fitted](const char* family) {
        return [&fitted, family](kel_main_dock_win*) { fitted.push_back(family); };
    };
    fakes.install(get_area_dock_links().layout_overlay, fit("area"));
    fakes.install(get_decode_dock_links().layout_overlay, fit("decode"));
    fakes.install(get_search_dock_links().layout_overlay, fit("search"));
    fakes.install(get_trigger_dock_links().layout_overlay, fit("trigger"));
    fakes.install(get_timing_analyze_dock_links().layout_overlay, fit("timing analysis"));
    win->on_layout();
    EXPECT_EQ(fitted, (std::vector<std::string>{"area", "decode", "search", "trigger", "timing analysis"}));
}

TEST_F(MainWaveWindow, NarrowerWindowKeepsMarkersLinesAndLabelsFitted) {
    root_dock_cont->set_pos_size(7, 44, 600, 231);
    settle();
    const WaveLayer* l0 = win->wave_win->get_layer(0);
    ASSERT_TRUE(l0 && l0->active);
    EXPECT_EQ(win->pos_labels[0]->area_h, l0->height);
    EXPECT_EQ(win->pos_labels[0]->area_c, l0->height / 2);
    EXPECT_EQ(win->trig_lines[0]->win_h, l0->height);
    EXPECT_EQ(win->trig_lines[0]->line_w, l0->width);
    EXPECT_EQ(win->trig_depth_pos->span, l0->width);
    EXPECT_EQ(win->x_labels->get_width(), l0->width);
    EXPECT_EQ(win->y_labels->get_height(), l0->height);
}

// ------------------------------------------------------------------ position marker

TEST_F(MainWaveWindow, PositionMarkerFollowsZeroPositionAndHidesWithItsChannel) {
    kel_ch_pos_label* m = win->pos_labels[0];
    YModel* ch1 = y->get_model(0);
    ch1->set_position(0, true);
    settle();
    EXPECT_FALSE(hidden(m));
    EXPECT_EQ(m->get_y() + m->get_height() / 2, m->area_c);
    ch1->set_position(2500, true);
    settle();
    EXPECT_EQ(m->angle, -900);
    EXPECT_EQ(m->get_y(), 0);
    ch1->set_position(0, true);
    ch1->set_label_en(true, true);
    ch1->set_label("", 0, true);
    m->update();
    EXPECT_TRUE(hidden(m->label_box)) << "an empty label hides the box";
    ch1->set_label("PWR", 3, true);
    m->update();
    EXPECT_FALSE(hidden(m->label_box));
    ch1->set_active(false, true);
    m->update();
    EXPECT_TRUE(hidden(m));
    EXPECT_TRUE(hidden(m->label_box));
    ch1->set_active(true, true);
    ch1->set_label_en(false, true);
}

// A marker follows its channel's label, label switch and (math and reference) colour cells
// wherever they are changed, in every window that shows it.
TEST_F(MainWaveWindow, MathMarkerFollowsItsLabelCells) {
    YModel* m = y->get_model(4); // M1
    ASSERT_NE(m, nullptr);
    kel_ch_pos_label* p = win->pos_labels[4];
    m->set_active(true, true);
    settle();
    ASSERT_FALSE(hidden(p));
    m->set_label("SUM", 3, true);
    m->set_label_en(true, true);
    settle();
    EXPECT_STREQ(lv_label_get_text(p->label_text->obj), "SUM");
    EXPECT_FALSE(hidden(p->label_box));
    m->set_colour(0x102030, true);
    settle();
    EXPECT_EQ(lv_color_to32(lv_obj_get_style_text_color(p->label_text->obj, LV_PART_MAIN)) & 0xFFFFFF, 0x102030u);
    m->set_label_en(false, true);
    settle();
    EXPECT_TRUE(hidden(p->label_box));
    m->set_label("", 0, true);
    m->set_active(false, true);
    settle();
}

TEST_F(MainWaveWindow, PositionMarkerDragBeforeLayoutDoesNothing) {
    kel_ch_pos_label lone(win->background, 1);
    y->get_model(1)->set_active(true, true);
    lone.set_pos(0, 77);
    y->get_model(1)->set_position(1500, true);
    lone.update();
    EXPECT_EQ(lone.get_y(), 77) << "H = 0 leaves the marker where it is";
    y->get_model(1)->set_position(0, true);
    const int16_t before = y->get_model(1)->get_position();
    GestureEvent g = gesture(8, 40);
    lv_event_send(lone.obj, get_event_gesture(), &g);
    EXPECT_EQ(y->get_model(1)->get_position(), before);
    lone.set_geometry(424, 212);
    lv_event_send(lone.obj, get_event_gesture(), &g);
    EXPECT_NE(y->get_model(1)->get_position(), before);
    y->get_model(1)->set_position(before, true);
    y->get_model(1)->set_active(false, true);
    lone.close();  // the window outlives the test: its toolkit object must not keep the freed picture
}

TEST_F(MainWaveWindow, FftMarkerFollowsTheFftDisplayMode) {
    kel_ch_pos_label fft1(win->background, 12);
    y->get_model(12)->set_active(true, true);
    y->get_model(12)->set_position(0, true);
    fft1.set_pos(0, 77);
    fft1.set_geometry(400, 200);
    EXPECT_EQ(fft1.get_y(), 77) << "without an FFT controller nothing places it";
    int mode = 0;
    ch_pos_fft_display_mode() = {[&mode](int) { return mode; }};
    fft1.update();
    EXPECT_EQ(fft1.get_y() + fft1.get_height() / 2, 200);  // spectrum: the whole area
    mode = 1;
    fft1.update();
    EXPECT_EQ(fft1.get_y() + fft1.get_height() / 2, 300);  // waterfall above: the lower half
    ch_pos_fft_display_mode() = {};
    y->get_model(12)->set_active(false, true);
    fft1.close();
}

// ---------------------------------------------------------------------- level lines

TEST_F(MainWaveWindow, TriggerLineHiddenForNonAnalogSourcesAndAcCoupling) {
    kel_trigger_line* line = win->trig_lines[0];
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    t->set_trigger_coupling(0, 0, true);
    line->update();
    EXPECT_FALSE(hidden(line));
    for (int src : {7 /* D3 */, 20 /* EXT */}) {
        t->set_trigger_src(0, 0, (uint8_t)src, true);
        line->update();
        EXPECT_TRUE(hidden(line)) << src;
        EXPECT_TRUE(hidden(line->marker)) << src;
    }
    t->set_trigger_src(0, 0, 0, true);
    t->set_trigger_coupling(0, 1, true);
    line->update();
    EXPECT_TRUE(hidden(line));
    t->set_trigger_coupling(0, 0, true);
    line->update();
    EXPECT_FALSE(hidden(line));
}

// The trigger marker runs down the view's right edge with the level; the level labels stand in
// the same column: a level near a label's value (the middle "0V" at every level near zero) must
// not lay the marker over that label's text.
TEST_F(MainWaveWindow, TriggerMarkerLeavesTheLevelLabelsClear) {
    kel_trigger_line* line = win->trig_lines[0];
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    t->set_trigger_coupling(0, 0, true);
    // 500 level units a division: each label's own level, and a few levels near zero.
    for (int level : {0, 30, -30, 1500, 1000, 500, -500, -1000, -1500}) {
        t->set_position0(0, 0, level, true);
        line->update();
        settle();
        ASSERT_FALSE(hidden(line->marker)) << level;
        lv_area_t marker;
        lv_obj_get_coords(line->marker->obj, &marker);
        for (int i = 0; i < 7; i++) {
            kel_label* l = win->y_labels->get_label(i);
            if (hidden(l))
                continue;
            lv_area_t box, common;
            lv_obj_get_coords(l->obj, &box);
            EXPECT_FALSE(_lv_area_intersect(&common, &box, &marker))
                << "level " << level << ": the marker (x " << marker.x1 << "-" << marker.x2 << ") over \""
                << text_of(win->y_labels, i) << "\" (x " << box.x1 << "-" << box.x2 << ")";
        }
    }
    t->set_position0(0, 0, 0, true);
    line->update();
}

// The Y cursors' captions ("AY", "BY") stand at the view's left edge, wherever the lines are:
// the cursor readout window opens right of them, or it hides which line is which.
TEST_F(MainWaveWindow, CursorReadoutOpensRightOfTheYCursorCaptions) {
    for (kel_cursor_line* l : {win->cursor_ya, win->cursor_yb})
        l->set_hidden(false);
    settle();
    kel_cursor_result::open(gScreen());
    ASSERT_EQ(kel_cursor_result::open_windows().size(), 1u);
    kel_cursor_result* readout = kel_cursor_result::open_windows().front();
    lv_obj_update_layout(lv_scr_act());
    lv_area_t box;
    lv_obj_get_coords(readout->obj, &box);
    for (kel_cursor_line* l : {win->cursor_ya, win->cursor_yb}) {
        lv_area_t cap;
        lv_obj_get_coords(l->get_caption()->obj, &cap);
        ASSERT_GT(cap.x2, cap.x1) << "the caption is laid out";
        EXPECT_GT(box.x1, cap.x2) << lv_label_get_text(l->get_caption()->obj) << " at x " << cap.x1 << "-" << cap.x2
                                  << ", the readout from x " << box.x1;
    }
    kel_cursor_result::close_all();
    for (kel_cursor_line* l : {win->cursor_ya, win->cursor_yb})
        l->set_hidden(true);
    settle();
}

// The histogram's region reaches the view's foot and its horizontal bars stand there, on the
// time labels (with the region from -1 ms to 1 ms at 500 us/div, "-1ms" read "-1"): every label
// the region or a bar meets is drawn after it, also for a histogram switched off and on again.
TEST_F(MainWaveWindow, TimeAndLevelLabelsShowOverTheHistogramRegionAndBars) {
    kel_area_histo_control& h = kel_area_histo_control::instance();
    h.init();
    h.set_type(0, false);
    h.set_ch_id(0, false);
    // From the view's top to its foot (CH1 at 200 mV/div: the view spans +-0.8 V).
    h.set_top_voltage(0.8, false);
    h.set_bottom_voltage(-0.8, false);
    auto* keeper = new kel_area_overlays(win);
    for (int round = 0; round < 2; round++) {
        h.set_is_on(1, true);
        settle();
        win->on_layout();
        settle();
        ASSERT_EQ(kel_area_histo_view::open_views().size(), 1u) << round;
        kel_area_histo_view* v = kel_area_histo_view::open_views().front();
        // The bars as wide and as high as they get: the whole region, the view's foot.
        for (kel_obj* o : {static_cast<kel_obj*>(v), static_cast<kel_obj*>(v->get_hor_board())}) {
            lv_obj_update_layout(lv_scr_act());
            lv_area_t drawn;
            lv_obj_get_coords(o->obj, &drawn);
            int met = 0;
            for (kel_even_label* row : {win->x_labels, win->y_labels})
                for (int i = 0; i < 7; i++) {
                    kel_label* l = row->get_label(i);
                    lv_area_t box, common;
                    lv_obj_get_coords(l->obj, &box);
                    if (hidden(l) || !_lv_area_intersect(&common, &box, &drawn))
                        continue;
                    met++;
                    EXPECT_GT(lv_obj_get_index(row->obj), lv_obj_get_index(o->obj))
                        << "round " << round << ": \"" << lv_label_get_text(l->obj) << "\" under the "
                        << (o == v ? "region" : "bars");
                }
            EXPECT_GT(met, 0) << "round " << round << ": the " << (o == v ? "region" : "bars") << " meet labels";
        }
        h.set_is_on(0, true);
        settle();
    }
    keeper->close();
    settle();
}

TEST_F(MainWaveWindow, InvertedSourceMirrorsTheLine) {
    kel_trigger_line* line = win->trig_lines[0];
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    t->set_position0(0, 0, 500, true);
    line->update();
    const int above = line->get_y();
    y->get_model(0)->set_invert(true, true);
    line->update();
    const int mirrored = line->get_y();
    y->get_model(0)->set_invert(false, true);
    line->update();
    EXPECT_LT(above, line->middle_y);
    EXPECT_EQ(mirrored - line->middle_y, line->middle_y - above - line->get_height() + 0 * 1)
        << "mirrored about the channel's zero line";
    t->set_position0(0, 0, 0, true);
}

TEST_F(MainWaveWindow, SpiShowsNumberedMarkersAndHidesRowThree) {
    t->set_trigger_type(0, TRIG_TYPE_SPI, true);
    t->reset_trigger_sources();
    settle();
    for (int i = 0; i < 5; i++) {
        win->trig_lines[i]->update();
        win->trig_lines[i]->update_marker();
    }
    // Lines 0, 2, 3, 4 are level 0 of rows 0, 1, 2, 3.
    const int rows[4] = {0, 2, 3, 4};
    for (int r = 0; r < 3; r++) {
        kel_trigger_line* l = win->trig_lines[rows[r]];
        EXPECT_FALSE(hidden(l)) << r;
        EXPECT_EQ(l->marker_pic, "T" + std::to_string(r + 1) + ".png");
    }
    EXPECT_TRUE(hidden(win->trig_lines[4])) << "row 3 unused by SPI";
    EXPECT_TRUE(hidden(win->trig_lines[1])) << "no second level";
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
}

TEST_F(MainWaveWindow, LineHidesTwoToThreeSecondsAfterItsLastChange) {
    osc::ScopedFakeClock clock;
    kel_trigger_line* line = win->trig_lines[0];
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    line->update();
    ASSERT_FALSE(hidden(line));
    clock->advance_ms(2000);
    hide_stale_trigger_lines(osc::mono_ms());
    EXPECT_FALSE(hidden(line)) << "2000 ms is not yet more than 2 s";
    clock->advance_ms(1);
    hide_stale_trigger_lines(osc::mono_ms());
    EXPECT_TRUE(hidden(line));
}

TEST_F(MainWaveWindow, AWindowThatOpensOrChangesSizeShowsNoLevelLineOnlyALevelChangeDoes) {
    osc::ScopedFakeClock clock;
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    t->set_trigger_coupling(0, 0, true);
    {
        // Made as the window makes its lines (under the UI lock, which the hide thread the
        // line starts takes too), and closed with its marker (whose handlers are the line's)
        // before the line goes.
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        auto* fresh = new kel_trigger_line(win->background, 0, 0);
        EXPECT_TRUE(hidden(fresh)) << "a new window's line waits for a level change";
        EXPECT_FALSE(hidden(fresh->marker));
        fresh->marker->close();
        fresh->close();
    }
    // The new line started the hide threads again; here time only moves when told.
    stop_level_line_threads();
    kel_trigger_line* line = win->trig_lines[0];
    kel_decode_line* dline = win->decode_lines[0];
    DecodeControl* d = DecodeControl::instance();
    ASSERT_NE(d, nullptr);
    d->set_active_bus_id(0, true);
    d->set_decode_type(0, DECODE_TYPE_UART, true);
    d->set_decode_src(0, 0, 0, true);
    line->update();
    dline->update();
    clock->advance_ms(2001);
    hide_stale_trigger_lines(osc::mono_ms());
    hide_stale_decode_lines(osc::mono_ms());
    ASSERT_TRUE(hidden(line));
    ASSERT_TRUE(hidden(dline));
    // The window shrinks (a list docks below it), then grows again.
    for (uint16_t h : {200, 424}) {
        line->set_geometry(h, (uint16_t)(h / 2), 1000);
        dline->set_geometry(h, (uint16_t)(h / 2), 1000);
        EXPECT_TRUE(hidden(line)) << h;
        EXPECT_TRUE(hidden(dline)) << h;
        EXPECT_FALSE(hidden(line->marker)) << "the marker follows the new size";
    }
    EXPECT_NEAR(line->marker->get_y() + line->marker->get_height() / 2, line->middle_y, 1);
    // A pane docks beside the window: the line narrows with it, still hidden.
    line->set_geometry(424, 212, 500);
    EXPECT_EQ(line->get_width(), 500);
    EXPECT_TRUE(hidden(line));
    line->set_geometry(424, 212, 1000);
    EXPECT_EQ(line->get_width(), 1000);
    // A shown line that the window moves stays shown until its time is up.
    t->set_position0(0, 0, 500, true);
    line->update();
    line->set_geometry(200, 100, 1000);
    EXPECT_FALSE(hidden(line));
    line->set_geometry(424, 212, 1000);
    t->set_position0(0, 0, 0, true);
}

TEST_F(MainWaveWindow, DecodeLineShowsTheEditedBusThresholdAndHidesLater) {
    osc::ScopedFakeClock clock;
    DecodeControl* d = DecodeControl::instance();
    ASSERT_NE(d, nullptr);
    kel_decode_line* line = win->decode_lines[0];   // line 0, level 0
    kel_decode_line* lower = win->decode_lines[1];  // line 0, level 1
    d->set_active_bus_id(0, true);
    d->set_decode_type(0, DECODE_TYPE_UART, true);
    d->set_decode_src(0, 0, 1, true);  // CH2
    d->set_bus_position(1, 0, 200, true);
    line->update();
    lower->update();
    EXPECT_FALSE(hidden(line));
    EXPECT_EQ(line->cur_level, 200);
    EXPECT_TRUE(hidden(lower)) << "UART has one threshold";
    clock->advance_ms(2000);
    hide_stale_decode_lines(osc::mono_ms());
    EXPECT_FALSE(hidden(line));
    clock->advance_ms(1);
    hide_stale_decode_lines(osc::mono_ms());
    EXPECT_TRUE(hidden(line));
    // A drag moves the threshold (upwards is positive), a digital source hides the line.
    line->update();
    line->drag(7, -(int)line->win_h / 8);
    EXPECT_GT(d->get_decode_level(1, 0), 200);
    d->set_decode_src(0, 0, 6, true);  // D2
    line->update();
    EXPECT_TRUE(hidden(line));
    d->set_decode_src(0, 0, 0, true);
}

// A decode line moves only when its threshold moves: a new window geometry alone leaves it
// where it is (and hidden); the lower threshold takes the selected picture; a drag moves the
// threshold by a twentieth of the finger's travel.
TEST_F(MainWaveWindow, DecodeLineFollowsItsThresholdOnly) {
    osc::ScopedFakeClock clock;
    DecodeControl* d = DecodeControl::instance();
    ASSERT_NE(d, nullptr);
    kel_decode_line* line = win->decode_lines[0];
    kel_decode_line* lower = win->decode_lines[1];
    d->set_active_bus_id(0, true);
    d->set_decode_type(0, DECODE_TYPE_MIL1553, true); // two thresholds
    d->set_decode_src(0, 0, 1, true);  // CH2
    d->set_bus_position(1, 0, 300, true);
    d->set_bus_position(1, 1, -300, true);
    settle();
    const uint16_t h = line->win_h, mid = line->middle_y, w = line->line_w;
    ASSERT_TRUE(d->is_dual_threshold(0));
    EXPECT_FALSE(hidden(lower));
    EXPECT_EQ(lower->line_pic, "trigger_line2_real.png");
    EXPECT_EQ(line->line_pic, "trigger_line2.png");
    clock->advance_ms(2001);
    hide_stale_decode_lines(osc::mono_ms());
    ASSERT_TRUE(hidden(line));
    const int before = line->get_y();
    line->set_geometry((uint16_t)(h / 2), (uint16_t)(mid - 50), (uint16_t)(w / 2));
    EXPECT_TRUE(hidden(line)) << "no threshold change, no line";
    EXPECT_EQ(line->get_y(), before);
    line->set_geometry(h, mid, w);

    const int level = d->get_decode_level(1, 0);
    line->drag(7, -(int)h / 2); // half the area upwards: 2000 units under the finger
    EXPECT_EQ(d->get_decode_level(1, 0) - level, (int)((h / 2) / (h / 200.0f)));
    settle();
    EXPECT_FALSE(hidden(line)) << "the threshold moved";
    EXPECT_LT(line->get_y(), before) << "and the line with it";
    d->set_bus_position(1, 0, 0, true);
    d->set_bus_position(1, 1, 0, true);
    d->set_decode_type(0, DECODE_TYPE_UART, true);
    d->set_decode_src(0, 0, 0, true);
    settle();
}

// A decode line still showing a threshold change when a pane docks beside or below the window
// goes with the narrower or lower view, at the level it shows, and stays shown until its time
// is up.
TEST_F(MainWaveWindow, ShownDecodeLineGoesWithTheWindowsNewSize) {
    osc::ScopedFakeClock clock;
    DecodeControl* d = DecodeControl::instance();
    ASSERT_NE(d, nullptr);
    kel_decode_line* line = win->decode_lines[0];
    d->set_active_bus_id(0, true);
    d->set_decode_type(0, DECODE_TYPE_UART, true);
    d->set_decode_src(0, 0, 1, true); // CH2
    const struct {
        const char* name;
        int16_t w, h;
        int16_t level;
    } cases[] = {{"a pane beside", 503, 463, 650}, {"a pane below", 1006, 231, 850}};
    for (const auto& c : cases) {
        root_dock_cont->execute_def_pos_size();
        settle();
        d->set_bus_position(1, 0, c.level, true);
        settle();
        ASSERT_FALSE(hidden(line)) << c.name;
        ASSERT_EQ(line->get_width(), 1000) << c.name;
        root_dock_cont->set_pos_size(7, 44, c.w, c.h);
        settle();
        const WaveLayer l0 = win->wave_win->layer(0);
        ASSERT_TRUE(l0.active);
        EXPECT_FALSE(hidden(line)) << c.name;
        EXPECT_EQ(line->get_width(), l0.width) << c.name;
        const int at = l0.height / 2 - (c.level + y->get_model(1)->get_position()) * l0.height / 4000;
        EXPECT_NEAR(line->get_y() + line->get_height() / 2, at, 1) << c.name;
    }
    d->set_bus_position(1, 0, 0, true);
    d->set_decode_src(0, 0, 0, true);
    root_dock_cont->execute_def_pos_size();
    settle();
}

TEST_F(MainWaveWindow, HideThreadSleepsThroughTheClockAndStops) {
    osc::ScopedFakeClock clock; // sleeping advances it, so the thread runs without waiting
    kel_trigger_line* line = win->trig_lines[0];
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        auto* extra = new kel_trigger_line(win->background, 0, 0); // starts the thread again
        line->update();
        extra->marker->close();
        extra->close();
    }
    ASSERT_TRUE(level_line_threads_running());
    bool gone = false;
    // The thread needs the UI lock for its pass; check between short real pauses so a loaded
    // machine still schedules it (a fixed number of spins is no measure of time).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!gone && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
            gone = hidden(line);
        }
        if (!gone)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop_level_line_threads();
    EXPECT_TRUE(gone);
    EXPECT_FALSE(level_line_threads_running());
}

TEST_F(MainWaveWindow, DraggingTheTriggerMarkerMovesTheLevel) {
    t->set_trigger_type(0, TRIG_TYPE_EDGE, true);
    t->set_trigger_src(0, 0, 0, true);
    t->set_position0(0, 0, 0, true);
    kel_trigger_line* line = win->trig_lines[0];
    ASSERT_GT(line->win_h, 0);
    line->drag(7, -53); // one division up at 424 pixels
    EXPECT_NEAR(t->get_position0(0, 0), 500, 2);
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        auto* lone = new kel_trigger_line(win->background, 0, 0);
        lone->drag(7, -53);
        EXPECT_NEAR(t->get_position0(0, 0), 500, 2) << "no height yet: ignored";
        lone->marker->close();
        lone->close();
    }
    t->set_position0(0, 0, 0, true);
}

// -------------------------------------------------------------------------- touch

TEST_F(MainWaveWindow, VerticalDragMovesTheCurrentChannel) {
    YModel* ch1 = y->get_model(0);
    ch1->set_position(0, true);
    win->handle_gesture(gesture(8, 50));
    EXPECT_LT(ch1->get_position(), 0);
    ch1->set_position(0, true);
}

TEST_F(MainWaveWindow, HorizontalDragOfTenPixelsMovesTenPointsAtAnyWidth) {
    for (int16_t w : {1006, 500}) {
        root_dock_cont->set_pos_size(7, 44, w, 463);
        settle();
        const int64_t before = x->get_depth(0, false);
        win->handle_gesture(gesture(6, 10));
        EXPECT_EQ(x->get_depth(0, false) - before, 10) << w;
        win->handle_gesture(gesture(5, -10));
    }
}

TEST_F(MainWaveWindow, FirstSpreadSwitchesFineAdjustmentOnThenScalesByTheFingerRatio) {
    YModel* ch1 = y->get_model(0);
    ch1->set_coarse_en(0, true);
    y->set_scale_value(0, true, 1.0);
    drain_prompts();
    win->handle_gesture(gesture(15, 10, 100, 200)); // fingers 100 px apart, 10 px step
    EXPECT_EQ(ch1->get_coarse_en(), 1);
    PromptItem item;
    ASSERT_TRUE(PromptManager::instance().pop_all(&item, false));
    EXPECT_EQ(item.text, LanguagePromptMessage::instance().get_text("MSG_NORMAL_FINE_TUNING_ENABLE"));
    EXPECT_NEAR(y->get_scale_div_volt(0), 1.2, 0.02);
    drain_prompts();
    win->handle_gesture(gesture(13, 10, 100, 200));
    EXPECT_NEAR(y->get_scale_div_volt(0), 1.2 * 0.8, 0.02);
    EXPECT_FALSE(PromptManager::instance().pop_all(&item, false)) << "prompt only on the switch";
    // Fingers on one line or a step that would reach zero: no change.
    const float v = y->get_scale_div_volt(0);
    win->handle_gesture(gesture(13, 10, 150, 150));
    win->handle_gesture(gesture(13, 60, 100, 200));
    EXPECT_FLOAT_EQ(y->get_scale_div_volt(0), v);
    ch1->set_coarse_en(0, true);
}

TEST_F(MainWaveWindow, TapNearATraceSelectsIt) {
    AcquireControl* a = get_acquire_controller();
    y->get_model(1)->set_active(true, true);
    ChannelOrder::instance().select_channel(0);
    float* buf = a->get_main_disp_buffer(1);
    ASSERT_NE(buf, nullptr);
    for (int i = 0; i < 1000; i++)
        buf[i] = buf[i + 1000] = 3000; // a flat CH2 trace
    for (int ch : {0, 2, 3})
        y->get_model(ch)->set_active(false, true);
    const int trace_y = win->wave_to_screen_y(3000, false);
    EXPECT_FALSE(win->tap_at(500, (int16_t)(trace_y - 15)));
    EXPECT_TRUE(win->tap_at(500, (int16_t)(trace_y - 14)));
    EXPECT_EQ(ChannelOrder::instance().get_current_channel(), 1);
    // At the left edge only columns 0 and 15 count: a trace only at column 30 is missed.
    for (int i = 0; i < 1000; i++)
        buf[i] = buf[i + 1000] = 1000;
    buf[30] = buf[1030] = 3000;
    EXPECT_FALSE(win->tap_at(win->x_off, (int16_t)trace_y));
    buf[15] = buf[1015] = 3000;
    EXPECT_TRUE(win->tap_at(win->x_off, (int16_t)trace_y));
    // The right edge reads the last column, not past it.
    buf[999] = buf[1999] = 3000;
    EXPECT_TRUE(win->tap_at((int16_t)(win->x_off + win->wave_w), (int16_t)trace_y));
    // Columns the acquisition left without data (marked FLT_MAX) hold no trace to hit.
    for (int i = 0; i < 1000; i++)
        buf[i] = buf[i + 1000] = FLT_MAX;
    EXPECT_FALSE(win->tap_at(500, (int16_t)trace_y));
    y->get_model(0)->set_active(true, true);
    ChannelOrder::instance().select_channel(0);
}

TEST_F(MainWaveWindow, AreaModeIgnoresGesturesAndDropsEmptyRectangles) {
    int handed = 0;
    fakes.install(get_trigger_dock_links().set_trigger_area, [&](int, int, int, int) { handed++; });
    GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_ON);
    YModel* ch1 = y->get_model(0);
    ch1->set_position(0, true);
    win->handle_gesture(gesture(8, 50));
    EXPECT_EQ(ch1->get_position(), 0);
    win->area_press(100, 100);
    win->area_drag(97, 100); // x becomes 100 after the 3-pixel offset: zero size
    win->area_release();
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(hidden(win->area_line));
    win->area_press(100, 100);
    win->area_drag(200, 150);
    win->area_release();
    EXPECT_EQ(handed, 1);
    EXPECT_TRUE(hidden(win->area_line));
    GestureAimModel::set_gesture_aim(GestureAimModel::instance(), GESTURE_AIM_OFF);
}

// ----------------------------------------------------------- miniature and marker

TEST_F(MainWaveWindow, MiniatureHasNoPointersWhileTheCurrentChannelIsOff) {
    y->get_model(0)->set_active(false, true);
    win->miniature->update();
    EXPECT_TRUE(hidden(win->miniature->pointer1));
    EXPECT_TRUE(hidden(win->miniature->pointer2));
    y->get_model(0)->set_active(true, true);
    win->miniature->update();
    EXPECT_FALSE(hidden(win->miniature->pointer1));
}

TEST_F(MainWaveWindow, TheMiniatureShrinksToItsPictureWhereverItsPointersStand) {
    // Docked at half width the title bar halves and the miniature is stretched to half its
    // width; a view over the whole record had its far pointer at the bar's right end.
    y->get_model(0)->set_active(true, true);
    ChannelOrder::instance().select_channel(0);
    kel_scr_pos_miniature* m = win->miniature;
    m->update();
    ASSERT_FALSE(hidden(m->pointer2)) << "pointers shown: the current channel is on";
    const int16_t was = m->get_width();
    m->stretch_width(402);
    lv_obj_align(m->pointer2->obj, LV_ALIGN_LEFT_MID, (lv_coord_t)(402 - m->pointer2->get_width()), 0);
    for (int w : {201, 402, 120}) {
        m->stretch_width(w);
        EXPECT_EQ(m->get_width(), w) << "the bar is as wide as its picture";
    }
    m->stretch_width(was);
    m->update();
}

// The record-position bar's pointers are taller than the bar (16 rows over 12): each shows
// whole, inside what holds it, centred on the bar's middle row and within the bar's columns,
// also at the bar's two ends (a view over the whole record).
TEST_F(MainWaveWindow, TheMiniaturePointersShowWholeOnTheBar) {
    y->get_model(0)->set_active(true, true);
    ChannelOrder::instance().select_channel(0);
    kel_scr_pos_miniature* m = win->miniature;
    win->on_layout();
    settle();
    m->update();
    lv_obj_update_layout(lv_scr_act());
    lv_area_t bar;
    lv_obj_get_coords(m->obj, &bar);
    for (kel_img* p : {m->pointer1, m->pointer2}) {
        ASSERT_FALSE(hidden(p));
        lv_area_t box, holder;
        lv_obj_get_coords(p->obj, &box);
        lv_obj_get_coords(lv_obj_get_parent(p->obj), &holder);
        ASSERT_GT(lv_area_get_height(&box), lv_area_get_height(&bar)) << "a pointer taller than the bar";
        EXPECT_TRUE(_lv_area_is_in(&box, &holder, 0))
            << "pointer rows " << box.y1 << "-" << box.y2 << " inside rows " << holder.y1 << "-" << holder.y2;
        EXPECT_EQ(box.y1 + box.y2, bar.y1 + bar.y2) << "centred on the bar";
        EXPECT_GE(box.x1, bar.x1);
        EXPECT_LE(box.x2, bar.x2);
    }
}

// The title's box ends where the record miniature begins at every width the window takes (whole,
// docked beside one or two other windows), also for a title that scrolls: the box once reached
// ten pixels into the bar, so a long title ran over the bar's left end.
TEST_F(MainWaveWindow, TheTitleEndsWhereTheMiniatureBegins) {
    kel_label* title = win->get_title_label();
    ASSERT_TRUE(title && title->obj && win->miniature->obj);
    for (const char* text : {"Wave win", "A waveform window title far too long for its box"}) {
        title->set_text(text);
        for (int w : {1006, 502, 334}) {
            root_dock_cont->set_pos_size(7, 44, (int16_t)w, 463);
            settle();
            lv_area_t t, m;
            lv_obj_get_coords(title->obj, &t);
            lv_obj_get_coords(win->miniature->obj, &m);
            EXPECT_LT(t.x2, m.x1) << "\"" << text << "\" at width " << w;
            EXPECT_GT(t.x2 - t.x1, 60) << "room for the title at width " << w;
        }
    }
    win->update_language();
    root_dock_cont->execute_def_pos_size();
    settle();
}

TEST_F(MainWaveWindow, TriggerMarkerHidesOnRollDataAndKeepsItsVisibilityWhenStopped) {
    AcquireControl* a = get_acquire_controller();
    kel_trigger_depth_pos* m = win->trig_depth_pos;
    a->set_acq_status(5, true);
    a->set_roll_data(true);
    m->update();
    EXPECT_TRUE(hidden(m));
    a->set_acq_status(0, true);
    m->update();
    EXPECT_TRUE(hidden(m)) << "a stop keeps the visibility";
    a->set_roll_data(false);
    a->set_acq_status(1, true);
    m->update();
    EXPECT_FALSE(hidden(m));
    a->set_acq_status(0, true);
    m->update();
    EXPECT_FALSE(hidden(m));
}

TEST_F(MainWaveWindow, TriggerMarkerLeftOfTheScreenShowsTheLeftPictureAtTheOffset) {
    kel_trigger_depth_pos* m = win->trig_depth_pos;
    const int64_t before = x->get_depth(0, false);
    ChannelOrder::instance().select_channel(0);
    m->set_range(1000, 3);
    x->set_depth(0, -1, false, true);
    if (x->get_depth(0, false) != -1)
        GTEST_SKIP() << "the timebase refuses a trigger left of the screen here";
    m->update();
    EXPECT_TRUE(m->left_picture);
    EXPECT_EQ(m->get_x(), 3);
    x->set_depth(0, 0, false, true);
    m->update();
    EXPECT_FALSE(m->left_picture);
    EXPECT_EQ(m->get_x() + m->get_width() / 2, 3);
    x->set_depth(0, before, false, true);
}

// The trigger marker runs along the view's top edge with the trigger's column, where a channel's
// position marker stands when that channel's zero lies above the view: the channel's number
// drawn on the trigger marker is one marker meeting another, no layout fault.
TEST_F(MainWaveWindow, AChannelNumberOnTheTriggerMarkerIsNoLayoutFault) {
    kel_trigger_depth_pos* m = win->trig_depth_pos;
    m->set_hidden(false);
    m->set_range(1000, 3);
    lv_obj_update_layout(win->obj);
    auto* number = new kel_label(win->get_background(), 14, "1");
    lv_obj_update_layout(win->obj);
    lv_obj_align(number->obj, LV_ALIGN_TOP_LEFT, (lv_coord_t)(m->get_x() + 4), 0);
    lv_obj_update_layout(win->obj);
    for (const auto& f : lv_layout_check(win->obj, lv_area_t{0, 0, 1023, 599}))
        EXPECT_NE(f.obj, number->obj) << lv_layout_fault_line(f);
    number->close();
}

// A cursor's handle follows its cursor and the selected one is raised over the view's other
// overlays: an X cursor near the view's left side lays its caption over the number of a channel
// whose zero lies above the view, one marker meeting another, no layout fault.
TEST_F(MainWaveWindow, AChannelNumberUnderAnXCursorCaptionIsNoLayoutFault) {
    kel_ch_pos_label* m = win->pos_labels[0];
    YModel* ch1 = y->get_model(0);
    ch1->set_position(2500, true);
    settle();
    ASSERT_EQ(m->angle, -900);
    kel_cursor_line* xa = win->cursor_xa;
    xa->set_hidden(false);
    xa->set_select(true);
    lv_obj_update_layout(win->obj);
    // The line's middle on the marker's middle column: its caption lies over the number.
    xa->set_pos((int16_t)(m->get_x() + m->get_width() / 2 - xa->get_width() / 2), 0);
    lv_obj_update_layout(win->obj);
    lv_area_t caption, number;
    lv_obj_get_coords(xa->get_caption()->obj, &caption);
    lv_obj_get_coords(m->number->obj, &number);
    lv_area_t common;
    ASSERT_TRUE(_lv_area_intersect(&common, &caption, &number)) << "the caption stands on the number";
    for (const auto& f : lv_layout_check(win->obj, lv_area_t{0, 0, 1023, 599}))
        EXPECT_NE(f.obj, m->number->obj) << lv_layout_fault_line(f);
    win->update_handle_focus();
    win->update_cursor_visible();
    ch1->set_position(0, true);
    settle();
}

} // namespace

TEST_F(MainWaveWindow, SlewRateBadgeSitsAtTheBottomCentreOfTheWaveformArea) {
    kel_trigger_slew_rate* badge = nullptr;
    lv_obj_t* bg = win->get_background()->obj;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(bg); i++)
        if (auto* b = dynamic_cast<kel_trigger_slew_rate*>(kel_obj_sample::wrap(lv_obj_get_child(bg, (int32_t)i))))
            badge = b;
    ASSERT_NE(badge, nullptr) << "made with the window's overlays";
    ASSERT_TRUE(t->set_trigger_type(0, TRIG_TYPE_SLOPE, true));
    settle();
    EXPECT_FALSE(hidden(badge));
    const int16_t x_before = badge->get_x();
    EXPECT_EQ(x_before, (win->overlay_rect[2] - 100) / 2) << "widened, it stays where it was placed";
    win->on_layout();
    EXPECT_EQ(badge->area, win->overlay_rect);
    EXPECT_EQ(badge->get_x(), (win->overlay_rect[2] - badge->get_width()) / 2);
    EXPECT_EQ(badge->get_y(), win->overlay_rect[3] - 17 - badge->get_height());
    ASSERT_TRUE(t->set_trigger_type(0, TRIG_TYPE_EDGE, true));
    settle();
    EXPECT_TRUE(hidden(badge));
}

// Last in the suite: the FFT controller it starts stays for the rest of the process.
TEST_F(MainWaveWindow, ChannelOnOpensItsWindowAndClosingTheWindowSwitchesItOff) {
    ASSERT_TRUE(fft_controller_init());
    fakes.install(get_math_dock_links().math_indep_win, [] { return 1; });  // math in windows of its own
    auto window_of = [](int id) -> kel_wave_dock_win* {
        return id < 12 ? static_cast<kel_wave_dock_win*>(win->math_win[id - 4])
                       : static_cast<kel_wave_dock_win*>(win->fft_win[id - 12]);
    };
    for (int id : {5, 12}) {  // MATH2, FFT1
        SCOPED_TRACE(id);
        YModel* m = y->get_model(id);
        const int16_t full_width = win->get_width();
        m->set_active(true, true);
        settle();
        kel_wave_dock_win* w = window_of(id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->sources, std::vector<uint16_t>{static_cast<uint16_t>(id)});
        EXPECT_LT(win->get_width() + w->get_width(), full_width + 20) << "the two share the area";
        if (id < 12) {
            // Drawn in its own window, the math channel has no marker in the main window,
            // whatever changes reach the marker.
            m->set_label("X", 1, true);
            m->set_label_en(true, true);
            m->set_position(100, true);
            settle();
            EXPECT_TRUE(hidden(win->pos_labels[id]));
            EXPECT_TRUE(hidden(win->pos_labels[id]->label_box));
            m->set_position(0, true);
            m->set_label_en(false, true);
            m->set_label("", 0, true);
            settle();
        }

        m->set_active(false, true);
        settle();
        EXPECT_EQ(window_of(id), nullptr) << "off closes it";
        obj_destroy_release();
        settle();
        EXPECT_EQ(win->get_width(), full_width);

        m->set_active(true, true);
        settle();
        ASSERT_NE(window_of(id), nullptr);
        window_of(id)->close();  // what the window's close button does
        obj_destroy_release();
        settle();
        EXPECT_EQ(window_of(id), nullptr);
        EXPECT_FALSE(m->get_active()) << "closing the window switches the channel off";
        m->set_active(true, true);
        settle();
        EXPECT_NE(window_of(id), nullptr) << "on again, it opens again";
        m->set_active(false, true);
        settle();
        obj_destroy_release();
    }
    fft_controller_destroy_for_test();
}
