// Rendering to a memory display, compared pixel by pixel.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <random>
#include <vector>

#include "tests/toolkit/render_fixture.h"
#include "toolkit/lv_img_runs.h"

namespace osc::test {
namespace {

TEST_F(RenderTest, RoundedRectWithTopLeftBorderAndOutline) {
    lv_obj_t* o = rect(scr_, 20, 20, 60, 40, 0xFF0000);
    lv_obj_set_style_radius(o, 8, 0);
    lv_obj_set_style_border_width(o, 2, 0);
    lv_obj_set_style_border_color(o, lv_color_hex(0x0000FF), 0);
    lv_obj_set_style_border_side(o, LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_LEFT, 0);
    lv_obj_set_style_outline_width(o, 1, 0);
    lv_obj_set_style_outline_color(o, lv_color_hex(0x00FF00), 0);
    refresh();
    struct Probe {
        lv_coord_t x, y;
        uint32_t rgb;
        uint8_t alpha;
    };
    const Probe probes[] = {
        {50, 20, 0x0000FF, 255}, {50, 21, 0x0000FF, 255}, {50, 22, 0xFF0000, 255}, // top border, 2 px
        {20, 40, 0x0000FF, 255}, {21, 40, 0x0000FF, 255}, {22, 40, 0xFF0000, 255}, // left border
        {79, 40, 0xFF0000, 255}, {50, 59, 0xFF0000, 255},                          // no right/bottom border
        {50, 19, 0x00FF00, 255}, {80, 40, 0x00FF00, 255}, {50, 60, 0x00FF00, 255}, // outline all round
        {50, 18, 0, 0},          {20, 20, 0, 0},          {19, 19, 0, 0},          // outside, rounded corner
    };
    for (const Probe& p : probes) {
        lv_color_t c = px(p.x, p.y);
        EXPECT_EQ(c.ch.alpha, p.alpha) << p.x << "," << p.y;
        if (p.alpha) {
            EXPECT_EQ(rgb(c), p.rgb) << p.x << "," << p.y;
        }
    }
    // The corner is anti-aliased: partly covered pixels on the arc.
    lv_color_t edge = px(22, 23);
    EXPECT_GT(edge.ch.alpha, 0);
}

// A border drawn after the children takes only the border along: the shadow is laid once, the
// same as with the border drawn with the background.
TEST_F(RenderTest, BorderDrawnAfterChildrenDoesNotLayTheShadowTwice) {
    std::vector<uint32_t> frames[2];
    for (int post = 0; post < 2; post++) {
        make_display(200, 100, false, 0);
        lv_obj_t* o = rect(scr_, 60, 30, 60, 30, 0xFF0000);
        lv_obj_set_style_border_width(o, 2, 0);
        lv_obj_set_style_border_post(o, post == 1, 0);
        lv_obj_set_style_shadow_width(o, 12, 0);
        lv_obj_set_style_shadow_opa(o, LV_OPA_50, 0);
        lv_obj_set_style_shadow_ofs_x(o, 4, 0);
        lv_obj_set_style_shadow_ofs_y(o, 4, 0);
        lv_obj_refresh_ext_draw_size(o);
        refresh();
        for (lv_coord_t y = 0; y < 100; y++)
            for (lv_coord_t x = 0; x < 200; x++)
                frames[post].push_back(px(x, y).full);
    }
    // The shadow shows beside the object, at half opacity or less, not darkened twice.
    EXPECT_GT(frames[0][(size_t)(62 * 200 + 100)] >> 24, 0u);
    EXPECT_LE(frames[1][(size_t)(62 * 200 + 100)] >> 24, 128u);
    EXPECT_TRUE(frames[0] == frames[1]);
}

TEST_F(RenderTest, HalfRedOverTransparentScreenKeepsColourAndAlpha) {
    lv_obj_t* o = rect(scr_, 0, 0, 10, 10, 0xFF0000);
    lv_obj_set_style_bg_opa(o, 128, 0);
    refresh();
    lv_color_t c = px(5, 5);
    EXPECT_EQ(c.ch.red, 255);
    EXPECT_EQ(c.ch.green, 0);
    EXPECT_EQ(c.ch.blue, 0);
    EXPECT_EQ(c.ch.alpha, 128);
    EXPECT_EQ(px(15, 5).ch.alpha, 0);
}

TEST_F(RenderTest, ParentOpacityHalvesChildUnlessChildSetsItsOwn) {
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_set_pos(parent, 0, 0);
    lv_obj_set_size(parent, 100, 50);
    lv_obj_set_style_opa(parent, 128, 0);
    lv_obj_set_scrollbar_mode(parent, LV_SCROLLBAR_MODE_OFF);
    rect(parent, 0, 0, 20, 20, 0x0000FF);
    lv_obj_t* opaque = rect(parent, 40, 0, 20, 20, 0x0000FF);
    lv_obj_set_style_opa(opaque, 255, 0);
    refresh();
    EXPECT_EQ(px(10, 10).ch.alpha, 128);
    EXPECT_EQ(px(50, 10).ch.alpha, 255);
}

// An object drawn once and drawn again after a change elsewhere shows the change: a property
// of a style it shares, a style added or taken away, its state, its parent's opacity, a new
// parent.
TEST_F(RenderTest, RedrawFollowsEveryKindOfStyleChange) {
    static lv_style_t shared, pressed_style, extra;
    lv_style_init(&shared);
    lv_style_set_bg_color(&shared, lv_color_hex(0x0000FF));
    lv_style_set_bg_opa(&shared, LV_OPA_COVER);
    lv_style_init(&pressed_style);
    lv_style_set_bg_color(&pressed_style, lv_color_hex(0x00FF00));
    lv_style_init(&extra);
    lv_style_set_bg_color(&extra, lv_color_hex(0xFFFF00));
    lv_obj_t* faded = lv_obj_create(scr_);
    lv_obj_set_pos(faded, 100, 0);
    lv_obj_set_size(faded, 50, 50);
    lv_obj_set_style_opa(faded, 128, 0);
    lv_obj_t* plain = lv_obj_create(scr_);
    lv_obj_set_pos(plain, 0, 0);
    lv_obj_set_size(plain, 50, 50);
    lv_obj_t* o = lv_obj_create(plain);
    lv_obj_remove_style_all(o);
    lv_obj_set_size(o, 20, 20);
    lv_obj_add_style(o, &shared, 0);
    lv_obj_add_style(o, &pressed_style, LV_STATE_PRESSED);
    struct Step {
        const char* what;
        void (*change)(lv_obj_t* o, lv_obj_t* faded);
        uint32_t argb; // the object's pixel afterwards
    };
    const Step steps[] = {
        {"as built", [](lv_obj_t*, lv_obj_t*) {}, 0xFF0000FF},
        {"shared style's colour",
         [](lv_obj_t*, lv_obj_t*) { lv_style_set_bg_color(&shared, lv_color_hex(0xFF0000)); }, 0xFFFF0000},
        {"pressed", [](lv_obj_t* o, lv_obj_t*) { lv_obj_add_state(o, LV_STATE_PRESSED); }, 0xFF00FF00},
        {"released", [](lv_obj_t* o, lv_obj_t*) { lv_obj_clear_state(o, LV_STATE_PRESSED); }, 0xFFFF0000},
        {"style added", [](lv_obj_t* o, lv_obj_t*) { lv_obj_add_style(o, &extra, 0); }, 0xFFFFFF00},
        {"style taken away", [](lv_obj_t* o, lv_obj_t*) { lv_obj_remove_style(o, &extra, 0); }, 0xFFFF0000},
        {"property taken out of the shared style",
         [](lv_obj_t*, lv_obj_t*) { lv_style_remove_prop(&shared, LV_STYLE_BG_COLOR); }, 0xFFFFFFFF},
        {"moved under a half transparent parent", [](lv_obj_t* o, lv_obj_t* f) { lv_obj_set_parent(o, f); },
         0x80FFFFFF},
        {"that parent made opaque", [](lv_obj_t*, lv_obj_t* f) { lv_obj_set_style_opa(f, LV_OPA_COVER, 0); },
         0xFFFFFFFF},
    };
    for (const Step& s : steps) {
        s.change(o, faded);
        mem_->refresh_all();
        lv_color_t c = px((lv_coord_t)(o->coords.x1 + 10), (lv_coord_t)(o->coords.y1 + 10));
        EXPECT_EQ(c.full, s.argb) << s.what;
    }
    lv_style_reset(&shared);
    lv_style_reset(&pressed_style);
    lv_style_reset(&extra);
}

TEST_F(RenderTest, ChildCutAtParentEdgeAndHiddenChildDrawsNothing) {
    lv_obj_t* parent = rect(scr_, 10, 10, 50, 50, 0x000000);
    lv_obj_set_style_bg_opa(parent, 0, 0);
    rect(parent, 20, 20, 50, 50, 0xFF0000);
    lv_obj_t* hidden = rect(scr_, 100, 10, 20, 20, 0x00FF00);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    refresh();
    EXPECT_EQ(rgb(px(59, 59)), 0xFF0000u);
    EXPECT_EQ(px(60, 60).ch.alpha, 0);
    EXPECT_EQ(px(75, 40).ch.alpha, 0);
    EXPECT_EQ(ink(100, 10, 119, 29), 0);
}

struct ImgDraw {
    const lv_img_dsc_t* src;
    lv_draw_img_dsc_t dsc;
};

// An object that draws a picture at its position.
lv_obj_t* picture_obj(lv_obj_t* parent, lv_coord_t x, lv_coord_t y, ImgDraw* d) {
    lv_obj_t* o = lv_obj_create(parent);
    lv_obj_set_pos(o, x, y);
    lv_obj_set_size(o, (lv_coord_t)d->src->header.w, (lv_coord_t)d->src->header.h);
    lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
    lv_obj_add_event_cb(
        o,
        [](lv_event_t* e) {
            auto* d = (ImgDraw*)lv_event_get_user_data(e);
            lv_obj_t* obj = lv_event_get_target(e);
            lv_draw_img(&obj->coords, lv_event_get_clip_area(e), d->src, &d->dsc);
        },
        LV_EVENT_DRAW_MAIN, d);
    return o;
}

TEST_F(RenderTest, TrueColorCoversWhateverItsAlphaBytesTrueColorAlphaBlends) {
    lv_obj_t* bg = rect(scr_, 0, 0, 200, 100, 0xFFFFFF);
    Picture plain(4, 4, LV_IMG_CF_TRUE_COLOR, 0x0000FF00);       // green, alpha byte 0
    Picture alpha(4, 4, LV_IMG_CF_TRUE_COLOR_ALPHA, 0x800000FF); // blue at alpha 128
    ImgDraw d1{&plain.dsc, {}}, d2{&alpha.dsc, {}};
    lv_draw_img_dsc_init(&d1.dsc);
    lv_draw_img_dsc_init(&d2.dsc);
    picture_obj(bg, 10, 10, &d1);
    picture_obj(bg, 30, 10, &d2);
    refresh();
    EXPECT_EQ(px(11, 11).full, 0xFF00FF00u);
    lv_color_t b = px(31, 11);
    EXPECT_EQ(b.ch.alpha, 255);
    EXPECT_EQ(b.ch.red, 127);
    EXPECT_EQ(b.ch.blue, 255);
}

// A picture drawn whole (its rows taken in groups of pixels) against the same picture drawn one
// column at a time (every pixel on its own), in both blend modes at full opacity and at a
// partial one: rows of opaque, clear and mixed groups, a tail shorter than a group, long
// opaque runs broken by one partial or clear pixel at different places of a sixteen-pixel
// step, long clear runs broken by one opaque or partial pixel likewise, over transparent, half-transparent and opaque ground. Every pixel must come out the
// same, and the same again when the picture is drawn from its run index, whole and by columns.
TEST_F(RenderTest, APictureDrawnWholeMatchesItDrawnPixelByPixel) {
    struct Columns {
        ImgDraw draw;
        bool by_column;
    };
    auto column_obj = [](lv_obj_t* parent, lv_coord_t x, lv_coord_t y, Columns* c) {
        lv_obj_t* o = lv_obj_create(parent);
        lv_obj_set_pos(o, x, y);
        lv_obj_set_size(o, (lv_coord_t)c->draw.src->header.w, (lv_coord_t)c->draw.src->header.h);
        lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
        lv_obj_add_event_cb(
            o,
            [](lv_event_t* e) {
                auto* c = (Columns*)lv_event_get_user_data(e);
                lv_obj_t* obj = lv_event_get_target(e);
                const lv_area_t* clip = lv_event_get_clip_area(e);
                if (!c->by_column) {
                    lv_draw_img(&obj->coords, clip, c->draw.src, &c->draw.dsc);
                    return;
                }
                for (lv_coord_t x = clip->x1; x <= clip->x2; x++) {
                    const lv_area_t one = {x, clip->y1, x, clip->y2};
                    lv_draw_img(&obj->coords, &one, c->draw.src, &c->draw.dsc);
                }
            },
            LV_EVENT_DRAW_MAIN, c);
        return o;
    };
    // 57 columns: seven whole groups of eight and a tail of one.
    Picture pic(57, 11, LV_IMG_CF_TRUE_COLOR_ALPHA, 0xFF3080C0);
    for (int x = 0; x < 57; x++) {
        pic.at(x, 1).full = x < 16 ? 0x00102030u : 0xFF405060u;                     // clear, then opaque
        pic.at(x, 2).full = (x % 3 == 0 ? 0x00000000u : 0xFF000000u) | 0x00A0B0C0u; // mixed 0 / 255
        pic.at(x, 3).full = (uint32_t)((x * 7) & 0xFF) << 24 | 0x00E01030u;         // every alpha
        pic.at(x, 4).full = x % 8 == 7 ? 0x80FFFFFFu : 0x00000000u;                 // one partial a group
        pic.at(x, 5).full = x % 8 == 0 ? 0x00000000u : 0x01112233u;                 // faint, one clear
        pic.at(x, 6).full = x == 13 ? 0x80405060u : 0xFF405060u;                    // opaque, one partial
        pic.at(x, 7).full = x == 38 ? 0x00405060u : 0xFF405060u;                    // opaque, one clear
        pic.at(x, 8).full = x == 30 || x == 47 ? 0x40405060u : 0xFF405060u;         // two partial
        pic.at(x, 9).full = x == 29 ? 0xFF405060u : 0x00405060u;                    // clear, one opaque
        pic.at(x, 10).full = x == 44 || x == 55 ? 0x80405060u : 0x00102030u;        // clear, two partial
    }
    for (lv_blend_mode_t mode :
         {(lv_blend_mode_t)LV_BLEND_MODE_NORMAL, (lv_blend_mode_t)LV_BLEND_MODE_REPLACE})
        for (lv_opa_t opa : {(lv_opa_t)LV_OPA_COVER, (lv_opa_t)200}) {
            // Drawn from the pixels whole and by columns, then from the picture's run index
            // (built on its second draw) whole and by columns.
            std::vector<uint32_t> frames[4];
            for (int way = 0; way < 4; way++) {
                const int by_column = way % 2;
                if (way == 2)
                    lv_img_runs_track(&pic.dsc);
                make_display(60, 32, false, 0);
                lv_obj_t* half = rect(scr_, 0, 0, 60, 10, 0x204060);
                lv_obj_set_style_bg_opa(half, LV_OPA_50, 0);
                rect(scr_, 0, 20, 60, 10, 0xF0E0D0);
                Columns c{{&pic.dsc, {}}, by_column == 1};
                lv_draw_img_dsc_init(&c.draw.dsc);
                c.draw.dsc.blend_mode = mode;
                c.draw.dsc.opa = opa;
                // Three copies whose rows fall on the half-transparent band (0..9), the
                // transparent ground between and the opaque band (20..29).
                for (lv_coord_t y : {4, 8, 20})
                    column_obj(scr_, 3, y, &c);
                refresh();
                for (int again = 0; way >= 2 && again < 2; again++) {
                    lv_obj_invalidate(scr_);
                    refresh();
                }
                for (lv_coord_t y = 0; y < 32; y++)
                    for (lv_coord_t x = 0; x < 60; x++)
                        frames[way].push_back(px(x, y).full);
            }
            tk_img_view_t view;
            tk_img_runs idx;
            const bool indexed = _tk_img_view(&pic.dsc, &view) && _tk_img_runs_get(&pic.dsc, view, &idx);
            lv_img_runs_untrack(&pic.dsc);
            if (opa == LV_OPA_COVER)
                ASSERT_TRUE(indexed) << "the last two ways drew from the index";
            for (int way = 1; way < 4; way++) {
                ASSERT_EQ(frames[0].size(), frames[way].size());
                for (size_t i = 0; i < frames[0].size(); i++)
                    ASSERT_EQ(frames[0][i], frames[way][i]) << "mode " << int(mode) << " opa " << int(opa) << " way "
                                                            << way << " at (" << i % 60 << ", " << i / 60 << ")";
            }
        }
}

// A window's see-through background over another window: it takes their place, its own alpha
// kept for the waveform behind the screen; where the picture leaves a pixel out, the window
// under it stays.
TEST_F(RenderTest, APictureThatReplacesTakesThePlaceOfWhatLiesUnderIt) {
    lv_obj_t* under = rect(scr_, 0, 0, 200, 100, 0xFFFFFF);
    Picture bg(20, 20, LV_IMG_CF_TRUE_COLOR_ALPHA, 0xCC202020);
    bg.at(0, 0).full = 0x00000000; // a rounded corner
    lv_obj_t* win = lv_img_create(scr_);
    lv_img_set_src(win, &bg.dsc);
    lv_obj_set_pos(win, 10, 10);
    lv_obj_set_style_blend_mode(win, LV_BLEND_MODE_REPLACE, 0);
    (void)under;
    refresh();
    EXPECT_EQ(px(15, 15).full, 0xCC202020u) << "the white under it is gone, the alpha kept";
    EXPECT_EQ(px(10, 10).full, 0xFFFFFFFFu) << "a left-out pixel keeps the white";
    EXPECT_EQ(px(40, 40).full, 0xFFFFFFFFu);
}

TEST_F(RenderTest, PictureTurnedByNinetyDegrees) {
    Picture p(2, 2, LV_IMG_CF_TRUE_COLOR, 0);
    p.at(0, 0).full = 0xFFFF0000; // red, top left
    p.at(1, 0).full = 0xFF00FF00; // green, top right
    p.at(0, 1).full = 0xFF0000FF; // blue, bottom left
    p.at(1, 1).full = 0xFFFFFFFF; // white, bottom right
    ImgDraw d{&p.dsc, {}};
    lv_draw_img_dsc_init(&d.dsc);
    d.dsc.angle = 900;
    d.dsc.pivot = {1, 1};
    picture_obj(scr_, 50, 50, &d);
    refresh();
    EXPECT_EQ(rgb(px(51, 50)), 0xFF0000u); // top left went to top right
    EXPECT_EQ(rgb(px(51, 51)), 0x00FF00u);
    EXPECT_EQ(rgb(px(50, 51)), 0xFFFFFFu);
    EXPECT_EQ(rgb(px(50, 50)), 0x0000FFu);
    d.dsc.angle = -900;
    lv_obj_invalidate(scr_);
    refresh();
    EXPECT_EQ(rgb(px(50, 51)), 0xFF0000u); // turned the other way: top left went to bottom left
}

TEST_F(RenderTest, PixelsChangedInPlaceShowAfterInvalidate) {
    Picture p(4, 4, LV_IMG_CF_TRUE_COLOR, 0xFF112233);
    ImgDraw d{&p.dsc, {}};
    lv_draw_img_dsc_init(&d.dsc);
    lv_obj_t* o = picture_obj(scr_, 5, 5, &d);
    refresh();
    EXPECT_EQ(rgb(px(6, 6)), 0x112233u);
    for (auto& c : p.px)
        c.full = 0xFF445566;
    lv_obj_invalidate(o);
    refresh();
    EXPECT_EQ(rgb(px(6, 6)), 0x445566u);
}

TEST_F(RenderTest, ImageHeaderWordAndSourceTypes) {
    lv_img_dsc_t d;
    memset(&d, 0, sizeof d);
    d.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    d.header.w = 1024;
    d.header.h = 600;
    uint32_t word;
    memcpy(&word, &d.header, 4);
    EXPECT_EQ(word, (uint32_t)LV_IMG_CF_TRUE_COLOR_ALPHA | (1024u << 10) | (600u << 21));
    EXPECT_EQ(LV_IMG_CF_TRUE_COLOR, 4);
    EXPECT_EQ(LV_IMG_CF_TRUE_COLOR_ALPHA, 5);
    EXPECT_EQ(lv_img_src_get_type(&d), LV_IMG_SRC_VARIABLE);
    EXPECT_EQ(lv_img_src_get_type("a.png"), LV_IMG_SRC_FILE);
    EXPECT_EQ(lv_img_src_get_type("\xEF\x80\x8C"), LV_IMG_SRC_SYMBOL);
}

std::vector<lv_opa_t> g_hook_opas;

TEST_F(RenderTest, RowBlendHookTakesOnlyUnmaskedRowsOfMiddleOpacity) {
    tk_draw_set_img_row_blend(
        [](const lv_color_t* dest, const lv_color_t* img, lv_color_t* out, uint32_t n, lv_opa_t opa) {
            g_hook_opas.push_back(opa);
            for (uint32_t i = 0; i < n; i++)
                out[i] = dest[i].ch.alpha ? dest[i] : img[i];
        });
    g_hook_opas.clear();
    Picture plain(3, 2, LV_IMG_CF_TRUE_COLOR, 0xFF808080);
    Picture masked(3, 2, LV_IMG_CF_TRUE_COLOR_ALPHA, 0x80808080);
    struct Row {
        const lv_img_dsc_t* src;
        lv_opa_t opa;
        size_t rows;
    };
    const Row rows[] = {{&plain.dsc, 1, 0},   {&plain.dsc, 2, 2},    {&plain.dsc, 253, 2},
                        {&plain.dsc, 254, 0}, {&masked.dsc, 128, 0}, {&masked.dsc, 2, 0}};
    for (const Row& r : rows) {
        g_hook_opas.clear();
        lv_obj_clean(scr_);
        ImgDraw d{r.src, {}};
        lv_draw_img_dsc_init(&d.dsc);
        d.dsc.opa = r.opa;
        picture_obj(scr_, 0, 0, &d);
        refresh();
        EXPECT_EQ(g_hook_opas.size(), r.rows) << "opa " << (int)r.opa;
        for (lv_opa_t o : g_hook_opas)
            EXPECT_EQ(o, r.opa);
        lv_obj_clean(scr_);
        refresh();
    }
    tk_draw_set_img_row_blend(nullptr);
    // The built-in blend mixes the image into what lies below.
    lv_obj_t* bg = rect(scr_, 0, 0, 50, 50, 0x000000);
    ImgDraw d{&plain.dsc, {}};
    lv_draw_img_dsc_init(&d.dsc);
    d.dsc.opa = 128;
    picture_obj(bg, 0, 0, &d);
    refresh();
    EXPECT_EQ(px(1, 1).ch.red, (0x80 * 128 + 128) >> 8);
    EXPECT_EQ(px(1, 1).ch.alpha, 255);
}

TEST_F(RenderTest, DrawPartBeginChangesTheRectangle) {
    lv_obj_t* o = rect(scr_, 10, 10, 20, 20, 0xFF0000);
    lv_obj_add_event_cb(
        o,
        [](lv_event_t* e) {
            lv_obj_draw_part_dsc_t* d = lv_event_get_draw_part_dsc(e);
            if (d->part == LV_PART_MAIN && d->rect_dsc)
                d->rect_dsc->bg_color = lv_color_hex(0x00FF00);
        },
        LV_EVENT_DRAW_PART_BEGIN, nullptr);
    refresh();
    EXPECT_EQ(rgb(px(15, 15)), 0x00FF00u);
}

TEST_F(RenderTest, MovingToForegroundInDrawMainEndTakesEffectNextRefresh) {
    lv_obj_t* a = rect(scr_, 10, 10, 40, 40, 0xFF0000);
    rect(scr_, 30, 30, 40, 40, 0x0000FF);
    static int draws = 0;
    draws = 0;
    lv_obj_add_event_cb(
        a,
        [](lv_event_t* e) {
            draws++;
            lv_obj_move_foreground(lv_event_get_target(e));
        },
        LV_EVENT_DRAW_MAIN_END, nullptr);
    refresh();
    EXPECT_EQ(rgb(px(40, 40)), 0x0000FFu); // the order of this refresh stands
    int after_first = draws;
    EXPECT_GE(after_first, 1);
    refresh();
    EXPECT_EQ(rgb(px(40, 40)), 0xFF0000u); // new order at the next refresh
    int after_second = draws;
    refresh();
    EXPECT_EQ(draws, after_second); // already in front: nothing more to redraw
}

TEST_F(RenderTest, SmallInvalidatedAreasFlushOnlyThemselves) {
    lv_obj_t* a = rect(scr_, 10, 10, 5, 5, 0xFF0000);
    lv_obj_t* b = rect(scr_, 150, 80, 5, 5, 0x00FF00);
    refresh();
    mem_->clear_flushes();
    lv_obj_invalidate(a);
    lv_obj_invalidate(b);
    refresh();
    ASSERT_EQ(mem_->flushes().size(), 2u);
    std::vector<lv_area_t> got = {mem_->flushes()[0].area, mem_->flushes()[1].area};
    auto same = [](lv_area_t p, lv_area_t q) {
        return p.x1 == q.x1 && p.y1 == q.y1 && p.x2 == q.x2 && p.y2 == q.y2;
    };
    lv_area_t ea = {10, 10, 14, 14}, eb = {150, 80, 154, 84};
    EXPECT_TRUE((same(got[0], ea) && same(got[1], eb)) || (same(got[0], eb) && same(got[1], ea)));
}

// The two draw buffers take turns, and a slice drawn again into a buffer shows nothing of the
// picture the buffer held before: the screen alone looks the same as on a display that never
// drew anything else, whether it is transparent, translucent or opaque, square or rounded.
TEST_F(RenderTest, TwoBuffersAlternateAndNoEarlierPictureShowsThrough) {
    struct Case {
        const char* name;
        lv_opa_t opa;
        lv_coord_t radius;
    };
    const Case cases[] = {
        {"transparent screen", LV_OPA_TRANSP, 0},
        {"translucent screen", 128, 0},
        {"opaque screen", LV_OPA_COVER, 0},
        {"opaque rounded screen", LV_OPA_COVER, 20},
    };
    auto screen = [this](const Case& c) {
        make_display(200, 100, true, 200 * 10);
        lv_obj_set_style_bg_color(scr_, lv_color_hex(0x123456), 0);
        lv_obj_set_style_bg_opa(scr_, c.opa, 0);
        lv_obj_set_style_radius(scr_, c.radius, 0);
    };
    for (const Case& c : cases) {
        screen(c);
        mem_->refresh_all();
        const std::vector<lv_color_t> alone = mem_->frame();

        screen(c);
        lv_obj_t* o = rect(scr_, 0, 0, 200, 100, 0xFF0000);
        mem_->refresh_all();
        const auto& f = mem_->flushes();
        ASSERT_GE(f.size(), 10u) << c.name;
        for (size_t i = 1; i < f.size(); i++)
            EXPECT_NE(f[i].buf, f[i - 1].buf) << c.name << ", flush " << i;
        EXPECT_EQ(rgb(px(100, 50)), 0xFF0000u) << c.name;
        lv_obj_add_flag(o, LV_OBJ_FLAG_HIDDEN);
        mem_->refresh_all();
        size_t differ = 0;
        for (size_t i = 0; i < alone.size(); i++)
            differ += mem_->frame()[i].full != alone[i].full;
        EXPECT_EQ(differ, 0u) << c.name;
    }
    EXPECT_EQ(lv_disp_get_default(), mem_->disp());
}

TEST_F(RenderTest, ABufferIsNotDrawnIntoBeforeItsFlushIsReported) {
    make_display(200, 100, true, 200 * 10);
    mem_->set_deferred_ready(true);
    rect(scr_, 0, 0, 200, 100, 0x123456);
    rect(scr_, 20, 20, 50, 50, 0xFF0000);
    mem_->refresh_all();
    mem_->set_deferred_ready(false);
    EXPECT_GE(mem_->flushes().size(), 10u);
    EXPECT_EQ(mem_->buffers_touched_while_flushing(), 0);
    EXPECT_EQ(rgb(px(30, 30)), 0xFF0000u);
    EXPECT_EQ(rgb(px(100, 90)), 0x123456u);
}

TEST_F(RenderTest, WhereAnObjectMovedAwayTheFrameTurnsTransparent) {
    lv_obj_t* o = rect(scr_, 10, 10, 20, 20, 0xFF0000);
    refresh();
    EXPECT_EQ(px(15, 15).ch.alpha, 255);
    lv_obj_set_pos(o, 100, 50);
    lv_obj_update_layout(o);
    refresh();
    EXPECT_EQ(px(15, 15).full, 0u);
    EXPECT_EQ(rgb(px(105, 55)), 0xFF0000u);
}

// The slice is not cleared where a plain opaque object paints over it; everywhere else the
// stale pixels of an earlier frame in the reused buffers must be gone: beside the object,
// under a hidden one, under one whose callback makes its background see-through, and where an
// opaque child reaches past its parent.
TEST_F(RenderTest, OnlyWhatOpaqueObjectsPaintOverIsLeftUncleared) {
    make_display(100, 60, true, 0);
    lv_obj_t* red = rect(scr_, 0, 0, 100, 60, 0xFF0000);
    for (int frame = 0; frame < 2; frame++) { // both buffers hold red
        lv_obj_invalidate(scr_);
        refresh();
    }
    lv_obj_del(red);
    rect(scr_, 10, 10, 30, 20, 0x00FF00);
    lv_obj_t* hidden = rect(scr_, 45, 5, 20, 20, 0xFFFF00);
    lv_obj_add_flag(hidden, LV_OBJ_FLAG_HIDDEN);
    lv_obj_t* see_through = rect(scr_, 45, 35, 30, 20, 0x0000FF);
    lv_obj_add_event_cb(
        see_through,
        [](lv_event_t* e) {
            lv_obj_draw_part_dsc_t* d = lv_event_get_draw_part_dsc(e);
            if (d && d->rect_dsc)
                d->rect_dsc->bg_opa = LV_OPA_TRANSP;
        },
        LV_EVENT_DRAW_PART_BEGIN, nullptr);
    lv_obj_t* parent = rect(scr_, 75, 5, 20, 20, 0x00FFFF);
    lv_obj_set_style_bg_opa(parent, LV_OPA_50, 0); // no cover itself: its children are looked at
    rect(parent, 10, 10, 30, 30, 0xFF00FF);
    for (int frame = 0; frame < 2; frame++) {
        lv_obj_invalidate(scr_);
        refresh();
        EXPECT_EQ(px(20, 20).full, 0xFF00FF00u) << "the opaque object";
        EXPECT_EQ(px(5, 5).full, 0u) << "beside it";
        EXPECT_EQ(px(41, 30).full, 0u) << "just past it";
        EXPECT_EQ(px(50, 10).full, 0u) << "under the hidden one";
        EXPECT_EQ(px(60, 45).full, 0u) << "under the see-through one";
        EXPECT_EQ(rgb(px(80, 10)), 0x00FFFFu) << "the parent";
        EXPECT_LT(px(80, 10).ch.alpha, 255) << "the parent";
        EXPECT_EQ(px(90, 20).full, 0xFFFF00FFu) << "the child inside its parent";
        EXPECT_EQ(px(90, 30).full, 0u) << "where the child reaches past its parent";
        EXPECT_EQ(px(99, 59).full, 0u);
    }
}

TEST_F(RenderTest, LinesAndArcs) {
    static lv_point_t pts[1002];
    for (int i = 0; i < 1002; i++)
        pts[i] = {(lv_coord_t)(i % 190 + 5), (lv_coord_t)(50 + (i % 2) * 10)};
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_set_size(o, 200, 100);
    lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
    lv_obj_add_event_cb(
        o,
        [](lv_event_t* e) {
            lv_draw_line_dsc_t l;
            lv_draw_line_dsc_init(&l);
            l.width = 2;
            l.color = lv_color_hex(0x00FF00);
            lv_draw_polyline(pts, 1002, lv_event_get_clip_area(e), &l);
            lv_point_t a = {5, 5}, b = {100, 5};
            l.width = 1;
            l.color = lv_color_hex(0xFF0000);
            lv_draw_line(&a, &b, lv_event_get_clip_area(e), &l);
            lv_draw_arc_dsc_t arc;
            lv_draw_arc_dsc_init(&arc);
            arc.width = 4;
            arc.color = lv_color_hex(0x0000FF);
            lv_draw_arc(160, 30, 20, 270, 0, lv_event_get_clip_area(e), &arc); // top to right, clockwise
        },
        LV_EVENT_DRAW_MAIN, nullptr);
    refresh();
    EXPECT_EQ(px(50, 5).full, 0xFFFF0000u); // a 1-pixel line is crisp
    EXPECT_EQ(px(50, 4).ch.alpha, 0);
    EXPECT_EQ(px(50, 6).ch.alpha, 0);
    EXPECT_GT(ink(5, 45, 195, 65), 300);
    EXPECT_EQ(rgb(px(161, 11)), 0x0000FFu); // top of the ring, inside the arc
    EXPECT_EQ(px(141, 30).ch.alpha, 0);     // the left of the ring is outside the arc
    EXPECT_EQ(rgb(px(178, 30)), 0x0000FFu); // the right end
}

// Polylines of every kind (widths 1 to 5, square and rounded ends, translucent, shallow and
// steep, reaching past the screen) drawn in slices keep their pixels: each frame's hash is the
// one recorded from the renderer, so any change to a single pixel shows.
TEST_F(RenderTest, PolylinesKeepTheirPixels) {
    const uint64_t recorded[] = {
        8767664900261788035ull,
        1755071004124782467ull,
        12228057976786614915ull,
        3359185312383043459ull,
        7386598912205452419ull,
        2491587393233532803ull,
        3827412615352222083ull,
        1781476607942745219ull,
        16841968354835377283ull,
        12537784536816031363ull,
        1691481040755745155ull,
        11054329928350705539ull,
        8308923259001782659ull,
        9914421744636881027ull,
        7096713765651005315ull,
        12654233827954614659ull,
        2612435098584851075ull,
        7697142112644691587ull,
        14734131554581372547ull,
        6831258190010709379ull,
        18250674770537770883ull,
        3527538303890502531ull,
        5502152549773377411ull,
        6302607627559365763ull,
    };
    static std::vector<lv_point_t> pts;
    static lv_draw_line_dsc_t line;
    std::mt19937 gen(7);
    for (size_t round = 0; round < sizeof recorded / sizeof recorded[0]; round++) {
        make_display(320, 200, false, 320 * 37);
        const int n = 2 + (int)(gen() % 40), kind = (int)(gen() % 3);
        pts.resize((size_t)n);
        for (int i = 0; i < n; i++) {
            if (kind == 0) // anywhere, partly off the screen
                pts[(size_t)i] = {(lv_coord_t)(gen() % 360 - 20), (lv_coord_t)(gen() % 240 - 20)};
            else if (kind == 1) // shallow
                pts[(size_t)i] = {(lv_coord_t)(i * 7 + (int)(gen() % 3)), (lv_coord_t)(100 + gen() % 9)};
            else // steep
                pts[(size_t)i] = {(lv_coord_t)(100 + gen() % 5), (lv_coord_t)(i * 6 + (int)(gen() % 4))};
        }
        lv_draw_line_dsc_init(&line);
        line.width = (lv_coord_t)(1 + gen() % 5);
        line.round_start = line.round_end = gen() % 2;
        line.opa = gen() % 2 ? LV_OPA_COVER : 150;
        line.color = lv_color_hex(0xFFFF00);
        lv_obj_add_event_cb(
            scr_,
            [](lv_event_t* e) {
                lv_draw_polyline(pts.data(), (uint32_t)pts.size(), lv_event_get_clip_area(e), &line);
            },
            LV_EVENT_DRAW_POST_END, nullptr);
        mem_->refresh_all();
        uint64_t h = 1469598103934665603ull;
        for (lv_color_t c : mem_->frame())
            h = (h ^ c.full) * 1099511628211ull;
        EXPECT_EQ(h, recorded[round]) << "polyline " << round;
    }
}

TEST_F(RenderTest, DemoScreenRendersToAValidPng) {
    make_display(480, 272, false, 0);
    lv_obj_set_style_bg_color(scr_, lv_color_hex(0x202020), 0);
    lv_obj_set_style_bg_opa(scr_, LV_OPA_COVER, 0);
    lv_obj_t* panel = rect(scr_, 10, 10, 200, 120, 0x3C414B);
    lv_obj_set_style_radius(panel, 10, 0);
    lv_obj_set_style_border_width(panel, 2, 0);
    lv_obj_set_style_border_color(panel, lv_color_hex(0x3399FF), 0);
    static lv_ft_info_t cjk;
    cjk.name = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    cjk.weight = 18;
    cjk.style = FT_FONT_STYLE_NORMAL;
    ASSERT_TRUE(lv_ft_font_init(&cjk));
    lv_obj_add_event_cb(
        scr_,
        [](lv_event_t* e) {
            const lv_area_t* clip = lv_event_get_clip_area(e);
            lv_draw_label_dsc_t t;
            lv_draw_label_dsc_init(&t);
            t.color = lv_color_white();
            lv_area_t a1 = {20, 150, 460, 170};
            lv_draw_label(&a1, clip, &t, "Frequency 1.000 kHz  Ωµ°", nullptr);
            t.font = cjk.font;
            t.color = lv_color_hex(0xFFD700);
            lv_area_t a2 = {20, 180, 460, 205};
            lv_draw_label(&a2, clip, &t, "通道一 触发 中文", nullptr);
            lv_draw_arc_dsc_t arc;
            lv_draw_arc_dsc_init(&arc);
            arc.width = 8;
            arc.rounded = 1;
            arc.color = lv_palette_main(LV_PALETTE_BLUE);
            lv_draw_arc(350, 70, 50, 135, 45, clip, &arc);
            static lv_point_t wave[100];
            for (int i = 0; i < 100; i++)
                wave[i] = {(lv_coord_t)(230 + i * 2), (lv_coord_t)(240 + (i % 10 < 5 ? -15 : 15))};
            lv_draw_line_dsc_t l;
            lv_draw_line_dsc_init(&l);
            l.width = 2;
            l.color = lv_color_hex(0xFFFF00);
            lv_draw_polyline(wave, 100, clip, &l);
        },
        LV_EVENT_DRAW_MAIN_END, nullptr);
    static Picture pic(16, 16, LV_IMG_CF_TRUE_COLOR_ALPHA, 0);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            pic.at(x, y).full = ((uint32_t)(x * 16) << 24) | 0x00FF4040;
    static ImgDraw d{&pic.dsc, {}};
    lv_draw_img_dsc_init(&d.dsc);
    picture_obj(panel, 20, 20, &d);
    mem_->refresh_all();
    EXPECT_GT(ink(20, 150, 300, 205), 200);
    // Named after the program: the plain and the address-checked builds of this suite run
    // side by side and must not delete each other's picture.
    std::string path = ::testing::TempDir() + program_invocation_short_name + "_demo_screen.png";
    ASSERT_TRUE(mem_->write_png(path));
    EXPECT_EQ(std::system(("pngcheck -q " + path + " > /dev/null").c_str()), 0);
    std::remove(path.c_str());
    lv_obj_remove_event_cb(scr_, nullptr);
    lv_ft_font_destroy(cjk.font);
}

} // namespace
} // namespace osc::test
