// toolkit_gallery <output folder>: one PNG per widget, each showing the widget in its states.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace {

struct Page {
    const char* name;
    std::function<void(lv_obj_t* scr)> build;
};

lv_obj_t* caption(lv_obj_t* parent, const char* text, lv_coord_t x, lv_coord_t y) {
    lv_obj_t* l = lv_label_create(parent);
    lv_label_set_text(l, text);
    lv_obj_set_pos(l, x, y);
    return l;
}

std::vector<lv_color_t> g_pic_px(32 * 32);
lv_img_dsc_t g_pic;
lv_point_t g_wave[200];
lv_calendar_date_t g_marked[] = {{2024, 2, 14}, {2024, 2, 20}};

void make_picture() {
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            g_pic_px[(size_t)y * 32 + x].full = ((uint32_t)(255 - (x + y) * 3) << 24) |
                                                ((uint32_t)(x * 8) << 16) | ((uint32_t)(y * 8) << 8) | 0xA0;
    memset(&g_pic, 0, sizeof g_pic);
    g_pic.header.cf = LV_IMG_CF_TRUE_COLOR_ALPHA;
    g_pic.header.w = 32;
    g_pic.header.h = 32;
    g_pic.data_size = (uint32_t)(g_pic_px.size() * 4);
    g_pic.data = (const uint8_t*)g_pic_px.data();
    for (int i = 0; i < 200; i++)
        g_wave[i] = {(lv_coord_t)(i * 2), (lv_coord_t)(40 + ((i / 10) % 2 ? -30 : 30) * (i % 10) / 10)};
}

const std::vector<Page>& pages() {
    static const std::vector<Page> p = {
        {"label",
         [](lv_obj_t* s) {
             lv_obj_t* a = caption(s, "Plain label", 20, 20);
             (void)a;
             lv_obj_t* w = lv_label_create(s);
             lv_obj_set_width(w, 250);
             lv_obj_set_pos(w, 20, 60);
             lv_label_set_text(w, "A wrapping label breaks its text at the width it is given. Ωµ° 中文");
             lv_obj_t* sel = lv_label_create(s);
             lv_obj_set_pos(sel, 20, 160);
             lv_label_set_text(sel, "Selected 12.5 kHz");
             lv_obj_set_style_bg_color(sel, lv_color_hex(0x3399FF), LV_PART_SELECTED);
             lv_obj_set_style_text_color(sel, lv_color_white(), LV_PART_SELECTED);
             lv_label_set_text_sel_start(sel, 9);
             lv_label_set_text_sel_end(sel, 13);
             lv_obj_t* sc = lv_label_create(s);
             lv_obj_set_pos(sc, 20, 200);
             lv_obj_set_width(sc, 120);
             lv_label_set_long_mode(sc, LV_LABEL_LONG_SCROLL_CIRCULAR);
             lv_label_set_text(sc, "A circularly scrolling label text");
             lv_obj_t* bg = lv_label_create(s);
             lv_obj_set_pos(bg, 300, 20);
             lv_label_set_text(bg, "With background");
             lv_obj_set_style_bg_opa(bg, 100, 0);
             lv_obj_set_style_bg_color(bg, lv_palette_main(LV_PALETTE_ORANGE), 0);
             lv_obj_set_style_text_align(bg, LV_TEXT_ALIGN_CENTER, 0);
         }},
        {"img_line",
         [](lv_obj_t* s) {
             lv_obj_t* a = lv_img_create(s);
             lv_img_set_src(a, &g_pic);
             lv_obj_set_pos(a, 20, 20);
             lv_obj_t* b = lv_img_create(s);
             lv_img_set_src(b, &g_pic);
             lv_obj_set_pos(b, 80, 20);
             lv_obj_set_size(b, 96, 64);
             lv_obj_t* c = lv_img_create(s);
             lv_img_set_src(c, &g_pic);
             lv_img_set_angle(c, 900);
             lv_obj_set_pos(c, 200, 20);
             lv_obj_t* l = lv_line_create(s);
             lv_line_set_points(l, g_wave, 200);
             lv_obj_set_pos(l, 20, 120);
             lv_obj_set_style_line_width(l, 2, 0);
             lv_obj_set_style_line_color(l, lv_palette_main(LV_PALETTE_GREEN), 0);
         }},
        {"textarea",
         [](lv_obj_t* s) {
             lv_obj_t* a = lv_textarea_create(s);
             lv_obj_set_pos(a, 20, 20);
             lv_obj_set_size(a, 250, 100);
             lv_textarea_set_text(a, "A text area with a few lines\nof text.");
             lv_obj_t* b = lv_textarea_create(s);
             lv_obj_set_pos(b, 300, 20);
             lv_obj_set_size(b, 250, 100);
             lv_textarea_set_text(b, "Focused: the cursor shows");
             lv_obj_add_state(b, LV_STATE_FOCUSED);
         }},
        {"table",
         [](lv_obj_t* s) {
             lv_obj_t* t = lv_table_create(s);
             lv_obj_set_pos(t, 20, 20);
             lv_obj_set_size(t, 400, 250);
             const char* cells[4][3] = {{"Name", "Freq", "Amp"},
                                        {"CH1", "1.000 kHz", "2.00 V"},
                                        {"CH2", "50.00 Hz", "500 mV"},
                                        {"CH3", "a long text that is cropped", "-"}};
             for (uint16_t r = 0; r < 4; r++)
                 for (uint16_t c = 0; c < 3; c++)
                     lv_table_set_cell_value(t, r, c, cells[r][c]);
             lv_table_add_cell_ctrl(t, 3, 1, LV_TABLE_CELL_CTRL_TEXT_CROP);
             lv_table_set_col_width(t, 1, 140);
         }},
        {"roller_dropdown",
         [](lv_obj_t* s) {
             lv_obj_t* r = lv_roller_create(s);
             lv_obj_set_pos(r, 20, 20);
             lv_roller_set_options(r, "00\n01\n02\n03\n04\n05\n06", LV_ROLLER_MODE_INFINITE);
             lv_roller_set_visible_row_count(r, 3);
             lv_roller_set_selected(r, 2, LV_ANIM_OFF);
             lv_obj_t* d = lv_dropdown_create(s);
             lv_obj_set_pos(d, 200, 20);
             lv_dropdown_set_options(d, "Auto\nNormal\nSingle");
             lv_obj_t* o = lv_dropdown_create(s);
             lv_obj_set_pos(o, 400, 20);
             lv_dropdown_set_options(o, "DC\nAC\nGND");
             lv_dropdown_set_selected(o, 1);
             lv_dropdown_open(o);
         }},
        {"btnmatrix",
         [](lv_obj_t* s) {
             static const char* map[] = {"Normal", "Checked", "\n", "Disabled", "Wide", "Pressed", ""};
             lv_obj_t* m = lv_btnmatrix_create(s);
             lv_obj_set_pos(m, 20, 20);
             lv_obj_set_size(m, 400, 150);
             lv_btnmatrix_set_map(m, map);
             lv_btnmatrix_set_btn_ctrl_all(m, LV_BTNMATRIX_CTRL_CHECKABLE);
             lv_btnmatrix_set_btn_ctrl(m, 1, LV_BTNMATRIX_CTRL_CHECKED);
             lv_btnmatrix_set_btn_ctrl(m, 2, LV_BTNMATRIX_CTRL_DISABLED);
             lv_btnmatrix_set_btn_width(m, 3, 2);
             lv_btnmatrix_set_selected_btn(m, 4);
             lv_obj_add_state(m, LV_STATE_PRESSED);
         }},
        {"calendar",
         [](lv_obj_t* s) {
             lv_obj_t* c = lv_calendar_create(s);
             lv_obj_set_pos(c, 20, 20);
             lv_obj_set_size(c, 350, 330);
             lv_calendar_set_today_date(c, 2024, 2, 7);
             lv_calendar_set_showed_date(c, 2024, 2);
             lv_calendar_set_highlighted_dates(c, g_marked, 2);
         }},
        {"arc_bar_colorwheel",
         [](lv_obj_t* s) {
             lv_obj_t* a = lv_arc_create(s);
             lv_obj_set_pos(a, 20, 20);
             lv_obj_set_size(a, 150, 150);
             lv_arc_set_value(a, 60);
             lv_obj_t* busy = lv_arc_create(s);
             lv_obj_set_pos(busy, 200, 20);
             lv_obj_set_size(busy, 150, 150);
             lv_arc_set_rotation(busy, 270);
             lv_arc_set_bg_angles(busy, 0, 360);
             lv_arc_set_value(busy, 25);
             lv_obj_remove_style(busy, nullptr, LV_PART_KNOB);
             lv_obj_t* b = lv_bar_create(s);
             lv_obj_set_pos(b, 20, 220);
             lv_bar_set_value(b, 70, LV_ANIM_OFF);
             lv_obj_t* rb = lv_bar_create(s);
             lv_obj_set_pos(rb, 20, 260);
             lv_bar_set_mode(rb, LV_BAR_MODE_RANGE);
             lv_bar_set_value(rb, 80, LV_ANIM_OFF);
             lv_bar_set_start_value(rb, 30, LV_ANIM_OFF);
             lv_obj_t* cw = lv_colorwheel_create(s, true);
             lv_obj_set_pos(cw, 400, 20);
             lv_obj_set_size(cw, 200, 200);
         }},
    };
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    make_picture();
    int failed = 0;
    for (const Page& p : pages()) {
        lv_deinit();
        auto mem = std::make_unique<osc::toolkit::MemDisplay>(640, 400, true, 640 * 100);
        lv_obj_t* scr = lv_disp_get_scr_act(mem->disp());
        p.build(scr);
        lv_obj_update_layout(scr);
        lv_obj_update_layout(lv_layer_top());
        mem->refresh_all();
        lv_obj_invalidate(lv_layer_top());
        lv_refr_now(mem->disp());
        std::string path = out + "/" + p.name + ".png";
        if (!mem->write_png(path)) {
            fprintf(stderr, "cannot write %s\n", path.c_str());
            failed = 1;
        } else {
            printf("%s\n", path.c_str());
        }
        mem.reset();
    }
    lv_deinit();
    return failed;
}
