#pragma once
// A clean toolkit on a memory display (transparent screen, straight alpha).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"
#include "toolkit/tk_mem_disp.h"

namespace osc::test {

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override { make_display(200, 100, false, 0); }
    void TearDown() override {
        mem_.reset();
        lv_deinit();
    }
    void make_display(lv_coord_t w, lv_coord_t h, bool two, uint32_t buf_px) {
        pointer_ = nullptr;
        mem_.reset();
        lv_deinit();
        mem_ = std::make_unique<osc::toolkit::MemDisplay>(w, h, two, buf_px);
        scr_ = lv_disp_get_scr_act(mem_->disp());
        if (!themed_) {
            lv_disp_set_theme(mem_->disp(), nullptr);
            lv_obj_remove_style_all(scr_);
        }
    }
    bool themed_ = false;
    void refresh() { lv_refr_now(mem_->disp()); }

    // A pointer device read on demand.
    void pointer_read(lv_coord_t x, lv_coord_t y, bool pressed) {
        if (!pointer_) {
            lv_indev_drv_init(&ptr_drv_);
            ptr_drv_.type = LV_INDEV_TYPE_POINTER;
            ptr_drv_.user_data = this;
            ptr_drv_.disp = mem_->disp();
            ptr_drv_.read_cb = [](lv_indev_drv_t* d, lv_indev_data_t* data) {
                auto* self = (RenderTest*)d->user_data;
                data->point = self->ptr_point_;
                data->state = self->ptr_pressed_ ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
            };
            pointer_ = lv_indev_drv_register(&ptr_drv_);
        }
        ptr_point_ = {x, y};
        ptr_pressed_ = pressed;
        lv_indev_read_timer_cb(ptr_drv_.read_timer);
    }
    void tap(lv_coord_t x, lv_coord_t y) {
        pointer_read(x, y, true);
        pointer_read(x, y, false);
    }
    void run_for(uint32_t ms, uint32_t step = 5) {
        for (uint32_t t = 0; t < ms; t += step) {
            lv_tick_inc(step);
            lv_timer_handler();
        }
    }
    lv_indev_drv_t ptr_drv_;
    lv_indev_t* pointer_ = nullptr;
    lv_point_t ptr_point_{0, 0};
    bool ptr_pressed_ = false;
    lv_color_t px(lv_coord_t x, lv_coord_t y) const { return mem_->pixel(x, y); }
    static uint32_t rgb(lv_color_t c) { return c.full & 0xFFFFFF; }

    // A plain rectangle object without scrollbars.
    lv_obj_t* rect(lv_obj_t* parent, lv_coord_t x, lv_coord_t y, lv_coord_t w, lv_coord_t h, uint32_t color) {
        lv_obj_t* o = lv_obj_create(parent);
        lv_obj_set_pos(o, x, y);
        lv_obj_set_size(o, w, h);
        lv_obj_set_style_bg_color(o, lv_color_hex(color), 0);
        lv_obj_set_style_bg_opa(o, LV_OPA_COVER, 0);
        lv_obj_set_scrollbar_mode(o, LV_SCROLLBAR_MODE_OFF);
        return o;
    }
    // Pixels with any alpha inside an area of the frame.
    int ink(lv_coord_t x1, lv_coord_t y1, lv_coord_t x2, lv_coord_t y2) const {
        int n = 0;
        for (lv_coord_t y = y1; y <= y2; y++)
            for (lv_coord_t x = x1; x <= x2; x++)
                n += px(x, y).ch.alpha != 0;
        return n;
    }

    std::unique_ptr<osc::toolkit::MemDisplay> mem_;
    lv_obj_t* scr_ = nullptr;
};

// Pixel data of a picture in memory.
struct Picture {
    std::vector<lv_color_t> px;
    lv_img_dsc_t dsc;
    Picture(uint16_t w, uint16_t h, lv_img_cf_t cf, uint32_t argb) : px((size_t)w * h) {
        for (auto& p : px)
            p.full = argb;
        memset(&dsc, 0, sizeof dsc);
        dsc.header.cf = cf;
        dsc.header.w = w;
        dsc.header.h = h;
        dsc.data_size = (uint32_t)(px.size() * sizeof(lv_color_t));
        dsc.data = (const uint8_t*)px.data();
    }
    lv_color_t& at(int x, int y) { return px[(size_t)y * dsc.header.w + x]; }
};

} // namespace osc::test
