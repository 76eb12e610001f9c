#include "ui/10_3_inch/dock/kel_scr_pos_miniature.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kBarPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/scr_pos_miniature/bg.png";
constexpr const char* kPointerPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/scr_pos_miniature/pointer.png";
constexpr const char* kTrigPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/scr_pos_miniature/trigger_depth.png";
constexpr const char* kTrigLeftPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//main_ui/scr_pos_miniature/trigger_depth_h.png";
constexpr int kAcqStopped = 0, kAcqScan = 5;
} // namespace

void miniature_pointer_x(double win_start, double win_end, double rec_start, double rec_end, int w, int* x1,
                         int* x2) {
    const double len = rec_end - rec_start;
    // An empty record has no scale; converting inf or NaN to an integer is undefined.
    if (!(len != 0.0)) {
        *x1 = *x2 = 0;
        return;
    }
    *x1 = (int)((win_start - rec_start) / len * w);
    *x2 = (int)((win_end - rec_start) / len * w);
}

int trigger_marker_x(int64_t d, uint16_t span, int16_t offset, int marker_w) {
    int x = (int)(offset + (double)d * span / 1000.0 - marker_w / 2);
    const int limit = span - marker_w + 3;
    return x > limit ? limit : x;
}

kel_scr_pos_miniature::kel_scr_pos_miniature(kel_obj* parent) : kel_img(parent, kBarPic) {
    // The pointers are marks over the bar, placed for its width: they never size it. Counted as
    // its content, the far pointer kept a bar stretched narrower as wide as it was (over the
    // title of a waveform window docked at half width). Taller than the bar, they lie beside it
    // on its parent: inside it, the bar cut their ends off (4 of their 16 rows).
    pointer1 = new kel_img(parent, kPointerPic);
    pointer2 = new kel_img(parent, kPointerPic);
    for (kel_img* p : {pointer1, pointer2})
        if (p->obj)
            lv_obj_add_flag(p->obj, LV_OBJ_FLAG_FLOATING | LV_OBJ_FLAG_IGNORE_LAYOUT);
    if (AcquireControl* a = get_acquire_controller()) {
        a->bind_sample_time(this);
        a->bind_acq_status(this);
    }
    XControl* x = get_x_controller();
    YControl* y = get_y_controller();
    for (int ch = 0; ch < 4; ch++) {
        if (x)
            x->bind_scale(ch, false, this);
        if (YModel* m = y ? y->get_model(ch) : nullptr)
            m->bind_active(this);
    }
    add_event(get_event_update(), this, &kel_scr_pos_miniature::on_update);
    update();
}

void kel_scr_pos_miniature::update() {
    const int ch = ChannelOrder::instance().get_current_channel();
    YControl* y = get_y_controller();
    YModel* m = (ch >= 0 && ch <= 15 && y) ? y->get_model(ch) : nullptr;
    if (!m || !m->get_active()) {
        pointer1->set_hidden(true);
        pointer2->set_hidden(true);
        return;
    }
    pointer1->set_hidden(false);
    pointer2->set_hidden(false);
    DATA_ZOOM_INFO rec{}, disp{};
    AcquireSystem* s = get_acquire_system();
    AcquireControl* a = get_acquire_controller();
    XControl* x = get_x_controller();
    if (s) {
        double align = 0;
        const bool stopped = a && (int)a->get_acq_status() == kAcqStopped;
        s->get_data_info(ch, &rec, &disp, &align, stopped, x && x->is_zoom_enabled(), -1, -1);
    }
    const int w = (int16_t)(get_width() - pointer1->get_width());
    int x1 = 0, x2 = 0;
    miniature_pointer_x((double)disp.FromLeft, (double)disp.FromRight, (double)rec.Start, (double)rec.End, w,
                        &x1, &x2);
    if (pointer1->obj && pointer2->obj && obj) {
        // Along the bar, their middles on its middle row.
        lv_obj_update_layout(obj);
        const int bx = lv_obj_get_x(obj), by = lv_obj_get_y(obj) + (get_height() - pointer1->get_height()) / 2;
        lv_obj_align(pointer1->obj, LV_ALIGN_TOP_LEFT, (lv_coord_t)(bx + x1), (lv_coord_t)by);
        lv_obj_align(pointer2->obj, LV_ALIGN_TOP_LEFT, (lv_coord_t)(bx + x2), (lv_coord_t)by);
    }
}

kel_trigger_depth_pos::kel_trigger_depth_pos(kel_obj* parent) : kel_img(parent, kTrigPic) {
    if (obj) {
        // It follows the trigger's column along the view's top edge, where a channel's position
        // marker meets it when that channel's zero lies above the view: a marker of its own.
        lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_LAYOUT_FLAG_MARKER);
        move_background();
    }
    if (XControl* x = get_x_controller()) {
        for (int ch = 0; ch < 4; ch++)
            x->bind_depth(ch, false, this);
        x->bind_roll_en(this);
    }
    if (AcquireControl* a = get_acquire_controller())
        a->bind_acq_status(this);
    add_event(get_event_update(), this, &kel_trigger_depth_pos::on_update);
    update();
}

void kel_trigger_depth_pos::set_range(uint16_t s, int16_t o) {
    span = s;
    offset = o;
    update();
}

void kel_trigger_depth_pos::update() {
    AcquireControl* a = get_acquire_controller();
    const int st = a ? (int)a->get_acq_status() : kAcqStopped;
    if (st == kAcqScan) {
        if (a->is_roll_data()) {
            set_hidden(true);
            return;
        }
        set_hidden(false);
    } else if (st >= 1 && st <= 9) {
        set_hidden(false);
    }
    XControl* x = get_x_controller();
    const int64_t d = x ? x->get_depth(ChannelOrder::instance().selected(), false) : 500;
    if (d < 0) {
        if (!left_picture)
            set_src(kTrigLeftPic);
        left_picture = true;
        if (obj)
            lv_obj_align(obj, LV_ALIGN_TOP_LEFT, offset, 0);
        return;
    }
    if (left_picture)
        set_src(kTrigPic);
    left_picture = false;
    const int px = trigger_marker_x(d, span, offset, get_width());
    if (obj)
        lv_obj_align(obj, LV_ALIGN_TOP_LEFT, (lv_coord_t)px, 0);
}
