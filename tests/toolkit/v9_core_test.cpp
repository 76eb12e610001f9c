// The later names: calls handed to the UI thread, the roller's edges, span groups, fades,
// shadows and tiles on a memory display.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/toolkit/render_fixture.h"

namespace osc::test {
namespace {

// ---- asynchronous calls ----------------------------------------------------------------------

struct AsyncItem {
    int thread;
    int seq;
};

struct AsyncLog {
    std::thread::id ui;
    std::vector<std::vector<int>> seen{8};
    std::atomic<int> total{0};
    std::atomic<int> off_ui{0};
};
AsyncLog* g_async = nullptr;

TEST(AsyncCall, CallsFromEightThreadsRunOnceOnTheUiThreadEachThreadInOrder) {
    lv_init();
    AsyncLog log;
    g_async = &log;
    constexpr int kThreads = 8, kCalls = 1000;
    std::vector<std::vector<AsyncItem>> items(kThreads);
    for (int t = 0; t < kThreads; t++)
        for (int i = 0; i < kCalls; i++)
            items[t].push_back({t, i});

    std::atomic<bool> stop{false};
    std::thread ui([&] {
        log.ui = std::this_thread::get_id();
        while (!stop) {
            lv_timer_handler();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; t++)
        senders.emplace_back([&, t] {
            for (auto& it : items[t])
                ASSERT_EQ(lv_async_call(
                              [](void* p) {
                                  auto* item = (AsyncItem*)p;
                                  if (std::this_thread::get_id() != g_async->ui)
                                      g_async->off_ui++;
                                  g_async->seen[item->thread].push_back(item->seq);
                                  g_async->total++;
                              },
                              &it),
                          LV_RES_OK);
        });
    for (auto& s : senders)
        s.join();
    for (int i = 0; i < 20000 && log.total < kThreads * kCalls; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    ui.join();

    EXPECT_EQ(log.total, kThreads * kCalls);
    EXPECT_EQ(log.off_ui, 0);
    for (int t = 0; t < kThreads; t++) {
        ASSERT_EQ(log.seen[t].size(), (size_t)kCalls) << "thread " << t;
        for (int i = 0; i < kCalls; i++)
            ASSERT_EQ(log.seen[t][i], i) << "thread " << t;
    }
    g_async = nullptr;
    lv_deinit();
}

TEST(AsyncCall, QueuedCallsRunAtTheNextPassInCallOrderAndNestedCallsAtTheOneAfter) {
    lv_init();
    static std::vector<int> order;
    order.clear();
    auto push = [](void* p) { order.push_back((int)(intptr_t)p); };
    for (int i = 1; i <= 3; i++)
        lv_async_call(push, (void*)(intptr_t)i);
    // A call made inside a call (the lock is taken again on the same thread) waits a pass.
    lv_async_call(
        [](void*) {
            lv_lock();
            lv_async_call([](void*) { order.push_back(99); }, nullptr);
            lv_unlock();
            order.push_back(4);
        },
        nullptr);
    EXPECT_TRUE(order.empty());
    lv_timer_handler();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    lv_timer_handler();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 99}));
    lv_deinit();
}

// ---- roller --------------------------------------------------------------------------------------

TEST_F(RenderTest, RollerSelectionPastTheEndEmptyOptionsAndACutSelectedText) {
    lv_obj_t* r = lv_roller_create(scr_);
    lv_roller_set_options(r, "/run/media/sda1/a.ipk\n/run/media/sda1/b.ipk", LV_ROLLER_MODE_NORMAL);
    lv_roller_set_selected(r, 2, LV_ANIM_OFF);
    EXPECT_EQ(lv_roller_get_selected(r), 1);
    char buf[32];
    lv_roller_get_selected_str(r, buf, sizeof buf);
    EXPECT_STREQ(buf, "/run/media/sda1/b.ipk");
    char small[8];
    lv_roller_get_selected_str(r, small, sizeof small);
    EXPECT_STREQ(small, "/run/me");

    lv_roller_set_options(r, "", LV_ROLLER_MODE_NORMAL);
    EXPECT_EQ(lv_roller_get_option_cnt(r), 1);
    lv_roller_set_selected(r, 2, LV_ANIM_OFF);
    lv_roller_get_selected_str(r, buf, sizeof buf);
    EXPECT_STREQ(buf, "");

    lv_roller_set_options(r, "", LV_ROLLER_MODE_INFINITE);
    EXPECT_EQ(lv_roller_get_option_cnt(r), 1);
}

// ---- span group ---------------------------------------------------------------------------------

TEST_F(RenderTest, BreakModeSpanGroupWrapsAtItsWidthGrowsAndItsContainerScrollsToTheEnd) {
    make_display(300, 200, false, 0);
    lv_obj_t* box = lv_obj_create(scr_);
    lv_obj_set_size(box, 160, 80);
    lv_obj_set_style_pad_all(box, 0, 0);
    lv_obj_set_scroll_dir(box, LV_DIR_VER);
    lv_obj_t* sg = lv_spangroup_create(box);
    lv_obj_set_size(sg, 150, 80);
    lv_spangroup_set_mode(sg, LV_SPAN_MODE_BREAK);
    lv_obj_update_layout(box);
    EXPECT_EQ(lv_obj_get_width(sg), 150);

    lv_span_t* first = lv_spangroup_new_span(sg);
    lv_span_set_text(first, "one ");
    lv_obj_update_layout(box);
    lv_coord_t one_line = lv_obj_get_height(sg);
    EXPECT_EQ(one_line, lv_font_get_line_height(LV_FONT_DEFAULT));

    // Words longer than the rest of a line move to the next; the group keeps its width.
    lv_span_t* s = lv_spangroup_add_span(sg);
    lv_span_set_text(s, "installing package into the system partition now\n");
    lv_obj_update_layout(box);
    EXPECT_EQ(lv_obj_get_width(sg), 150);
    EXPECT_GE(lv_obj_get_height(sg), one_line * 3);

    for (int i = 0; i < 10; i++) {
        lv_span_t* l = lv_spangroup_new_span(sg);
        lv_span_set_text(l, "line\n");
        lv_obj_set_style_text_color(sg, lv_color_white(), 0);
    }
    lv_obj_update_layout(box);
    EXPECT_GT(lv_obj_get_height(sg), 80);
    EXPECT_EQ(lv_spangroup_get_span_count(sg), 12u);
    lv_obj_scroll_to_y(box, lv_obj_get_scroll_y(box) + lv_obj_get_scroll_bottom(box), LV_ANIM_ON);
    run_for(1000);
    EXPECT_EQ(lv_obj_get_scroll_bottom(box), 0);
    EXPECT_GT(lv_obj_get_scroll_y(box), 0);

    refresh();
    EXPECT_GT(ink(0, 0, 159, 79), 0);
}

TEST_F(RenderTest, AWordWiderThanTheLineBreaksBetweenLettersFillingEachLine) {
    lv_obj_t* sg = lv_spangroup_create(scr_);
    lv_obj_set_width(sg, 100);
    lv_spangroup_set_mode(sg, LV_SPAN_MODE_BREAK);
    const char* word = "/run/media/sda1/pkg/corvan_kernel_5.10_arm.ipk";
    lv_span_set_text(lv_spangroup_new_span(sg), word);
    lv_obj_update_layout(scr_);
    const lv_font_t* f = LV_FONT_DEFAULT;
    lv_coord_t w = lv_txt_get_width(word, (uint32_t)strlen(word), f, 0, LV_TEXT_FLAG_NONE);
    lv_coord_t lines = (lv_coord_t)((w + 99) / 100);
    // Each line is filled before the next starts: at most one line more than the even split.
    EXPECT_GE(lv_obj_get_height(sg), lines * lv_font_get_line_height(f));
    EXPECT_LE(lv_obj_get_height(sg), (lines + 1) * lv_font_get_line_height(f));
}

TEST_F(RenderTest, SpanColoursComeFromTheSpanOrTheGroup) {
    make_display(200, 40, false, 0);
    lv_obj_t* sg = lv_spangroup_create(scr_);
    lv_obj_set_style_text_color(sg, lv_color_hex(0x0000FF), 0);
    lv_span_t* a = lv_spangroup_new_span(sg);
    lv_span_set_text(a, "MMMM");
    lv_span_t* b = lv_spangroup_new_span(sg);
    lv_style_set_text_color(&b->style, lv_color_hex(0xFF0000));
    lv_span_set_text(b, "MMMM");
    lv_spangroup_refr_mode(sg);
    refresh();
    int blue = 0, red = 0;
    for (lv_coord_t y = 0; y < 40; y++)
        for (lv_coord_t x = 0; x < 200; x++) {
            lv_color_t c = px(x, y);
            if (c.ch.alpha > 200 && c.ch.blue > 200 && c.ch.red < 50)
                blue++;
            if (c.ch.alpha > 200 && c.ch.red > 200 && c.ch.blue < 50)
                red++;
        }
    EXPECT_GT(blue, 10);
    EXPECT_GT(red, 10);
}

// ---- fade, shadow and tiles -----------------------------------------------------------------

int g_completed = 0;

TEST_F(RenderTest, ShadowedBoxFadesInEasedOutAndReportsCompletionOnce) {
    make_display(400, 200, false, 0);
    lv_obj_t* box = lv_obj_create(scr_);
    lv_obj_set_size(box, LV_PCT(80), 100);
    lv_obj_center(box);
    lv_obj_set_style_bg_color(box, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(box, LV_OPA_COVER, 0);
    lv_obj_set_style_radius(box, 10, 0);
    lv_obj_set_style_shadow_width(box, 20, 0);
    lv_obj_set_style_shadow_opa(box, 76, 0);
    lv_obj_set_style_opa(box, 0, 0);
    lv_obj_update_layout(scr_);
    EXPECT_EQ(lv_obj_get_width(box), 320);

    g_completed = 0;
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, box);
    lv_anim_set_values(&a, 0, 255);
    lv_anim_set_duration(&a, 300);
    lv_anim_set_path_cb(&a, lv_anim_path_ease_out);
    lv_anim_set_exec_cb(&a, [](void* o, int32_t v) { lv_obj_set_style_opa((lv_obj_t*)o, (lv_opa_t)v, 0); });
    lv_anim_set_completed_cb(&a, [](lv_anim_t*) { g_completed++; });
    lv_anim_start(&a);

    refresh();
    lv_area_t c;
    lv_obj_get_coords(box, &c);
    EXPECT_EQ(px(c.x1 + 50, c.y1 + 50).ch.alpha, 0) << "not shown at the start";
    run_for(150);
    // Eased out: past the middle value at half time.
    EXPECT_GT(lv_obj_get_style_opa(box, 0), 140);
    EXPECT_LT(lv_obj_get_style_opa(box, 0), 255);
    run_for(200);
    EXPECT_EQ(lv_obj_get_style_opa(box, 0), 255);
    EXPECT_EQ(g_completed, 1);
    run_for(300);
    EXPECT_EQ(g_completed, 1);

    refresh();
    EXPECT_EQ(px(c.x1 + 50, c.y1 + 50).full, 0xFF000000u);
    // The shadow reaches past the box edge and fades out within its width.
    lv_coord_t mid = (lv_coord_t)((c.y1 + c.y2) / 2);
    lv_color_t just_out = px((lv_coord_t)(c.x2 + 2), mid);
    lv_color_t far_out = px((lv_coord_t)(c.x2 + 14), mid);
    EXPECT_GT(just_out.ch.alpha, 0);
    EXPECT_LE(just_out.ch.alpha, 76);
    EXPECT_EQ(far_out.ch.alpha, 0);
    EXPECT_GT(px(c.x1 - 2, mid).ch.alpha, 0);
}

TEST_F(RenderTest, ATileFillsTheScreenAndButtonsAndImagesUseTheLaterNames) {
    make_display(320, 240, false, 0);
    lv_obj_t* tv = lv_tileview_create(lv_screen_active());
    lv_obj_t* tile = lv_tileview_add_tile(tv, 0, 0, LV_DIR_BOTTOM);
    lv_obj_update_layout(lv_screen_active());
    lv_area_t a;
    lv_obj_get_coords(tile, &a);
    EXPECT_EQ(a.x1, 0);
    EXPECT_EQ(a.y1, 0);
    EXPECT_EQ(a.x2, 319);
    EXPECT_EQ(a.y2, 239);
    EXPECT_EQ(lv_tileview_get_tile_active(tv), tile);

    lv_obj_t* btn = lv_button_create(tile);
    EXPECT_TRUE(lv_obj_has_flag(btn, LV_OBJ_FLAG_CLICKABLE));
    EXPECT_FALSE(lv_obj_has_flag(btn, LV_OBJ_FLAG_SCROLLABLE));
    lv_obj_add_state(btn, LV_STATE_DISABLED);
    lv_obj_remove_state(btn, LV_STATE_DISABLED);
    lv_obj_remove_flag(btn, LV_OBJ_FLAG_CLICKABLE);
    EXPECT_FALSE(lv_obj_has_state(btn, LV_STATE_DISABLED));
    EXPECT_FALSE(lv_obj_has_flag(btn, LV_OBJ_FLAG_CLICKABLE));

    // A version 9 descriptor: 2 x 1 pixels, opaque red and half-transparent green.
    static const uint32_t pixels[2] = {0xFFFF0000u, 0x8000FF00u};
    lv_image_dsc_t dsc{};
    dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    dsc.header.cf = LV_COLOR_FORMAT_ARGB8888;
    dsc.header.w = 2;
    dsc.header.h = 1;
    dsc.data_size = sizeof pixels;
    dsc.data = (const uint8_t*)pixels;
    lv_obj_t* img = lv_image_create(lv_screen_active());
    lv_image_set_src(img, &dsc);
    lv_obj_set_pos(img, 10, 10);
    lv_obj_update_layout(lv_screen_active());
    EXPECT_EQ(lv_obj_get_width(img), 2);
    EXPECT_EQ(lv_obj_get_height(img), 1);
    lv_obj_set_style_bg_opa(tile, LV_OPA_TRANSP, 0);
    lv_obj_set_style_bg_opa(tv, LV_OPA_TRANSP, 0);
    lv_obj_delete(btn);
    refresh();
    EXPECT_EQ(px(10, 10).full, 0xFFFF0000u);
    EXPECT_EQ(px(11, 10).ch.green, 0xFF);
    EXPECT_EQ(px(11, 10).ch.alpha, 0x80);
}

} // namespace
} // namespace osc::test
