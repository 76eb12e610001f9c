// Lottie animations on rlottie. The library draws premultiplied ARGB; each frame is turned
// into straight alpha in place, which is what the renderer blends.
#include "toolkit/lv_lottie.h"

#include <rlottie_capi.h>
#include <string>
#include <vector>

#include "toolkit/lv_fs.h"
#include "toolkit/lv_image_decoder.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_timer.h"

namespace {
struct LottieState {
    Lottie_Animation* anim = nullptr;
    lv_image_dsc_t dsc{};
    void* buf = nullptr;
    int32_t w = 0, h = 0;
    size_t total = 0;
    size_t frame = 0;
    lv_timer_t* timer = nullptr;
};

LottieState* S(lv_obj_t* obj) {
    return (LottieState*)((lv_lottie_t*)obj)->state;
}

void unpremultiply(uint32_t* px, size_t n) {
    for (size_t i = 0; i < n; i++) {
        uint32_t p = px[i], a = p >> 24;
        if (a == 0 || a == 255)
            continue;
        uint32_t r = ((p >> 16) & 0xFF) * 255 / a, g = ((p >> 8) & 0xFF) * 255 / a, b = (p & 0xFF) * 255 / a;
        px[i] = (a << 24) | (LV_MIN(r, 255u) << 16) | (LV_MIN(g, 255u) << 8) | LV_MIN(b, 255u);
    }
}

void render(lv_obj_t* obj) {
    LottieState* st = S(obj);
    if (!st->anim || !st->buf || st->w <= 0 || st->h <= 0)
        return;
    auto* px = (uint32_t*)st->buf;
    lottie_animation_render(st->anim, st->frame, px, (size_t)st->w, (size_t)st->h, (size_t)st->w * 4);
    unpremultiply(px, (size_t)st->w * st->h);
    lv_obj_invalidate(obj);
}

void tick(lv_timer_t* t) {
    auto* obj = (lv_obj_t*)t->user_data;
    LottieState* st = S(obj);
    if (!st->anim || st->total == 0)
        return;
    st->frame = (st->frame + 1) % st->total;
    // A hidden animation keeps its place but is not drawn.
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        render(obj);
}

void show_source(lv_obj_t* obj) {
    LottieState* st = S(obj);
    if (!st->anim || !st->buf || st->w <= 0 || st->h <= 0) {
        lv_img_set_src(obj, nullptr);
        return;
    }
    st->dsc.header.magic = LV_IMAGE_HEADER_MAGIC;
    st->dsc.header.cf = LV_COLOR_FORMAT_ARGB8888;
    st->dsc.header.w = (uint32_t)st->w;
    st->dsc.header.h = (uint32_t)st->h;
    st->dsc.header.stride = (uint32_t)st->w * 4;
    st->dsc.data_size = (uint32_t)st->w * (uint32_t)st->h * 4;
    st->dsc.data = (const uint8_t*)st->buf;
    render(obj);
    lv_img_set_src(obj, &st->dsc);
    double fps = lottie_animation_get_framerate(st->anim);
    uint32_t period = fps > 0 ? (uint32_t)(1000.0 / fps + 0.5) : 33;
    if (!st->timer)
        st->timer = lv_timer_create(tick, LV_MAX(period, 1u), obj);
    else
        lv_timer_set_period(st->timer, LV_MAX(period, 1u));
}

void load(lv_obj_t* obj, Lottie_Animation* anim) {
    LottieState* st = S(obj);
    if (st->anim)
        lottie_animation_destroy(st->anim);
    st->anim = anim;
    st->frame = 0;
    st->total = anim ? lottie_animation_get_totalframe(anim) : 0;
    if (anim && st->total == 0) {
        lottie_animation_destroy(anim);
        st->anim = nullptr;
    }
    show_source(obj);
}

void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    ((lv_lottie_t*)obj)->state = new LottieState();
}

void destructor(const lv_obj_class_t*, lv_obj_t* obj) {
    LottieState* st = S(obj);
    if (st->timer)
        lv_timer_del(st->timer);
    if (st->anim)
        lottie_animation_destroy(st->anim);
    delete st;
    ((lv_lottie_t*)obj)->state = nullptr;
}
} // namespace

const lv_obj_class_t lv_lottie_class = {&lv_img_class,
                                        constructor,
                                        destructor,
                                        nullptr,
                                        nullptr,
                                        LV_SIZE_CONTENT,
                                        LV_SIZE_CONTENT,
                                        LV_OBJ_CLASS_EDITABLE_INHERIT,
                                        LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                        sizeof(lv_lottie_t)};

lv_obj_t* lv_lottie_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_lottie_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}

void lv_lottie_set_buffer(lv_obj_t* obj, int32_t w, int32_t h, void* buf) {
    LottieState* st = S(obj);
    st->w = w;
    st->h = h;
    st->buf = buf;
    show_source(obj);
}

void lv_lottie_set_src_file(lv_obj_t* obj, const char* src) {
    std::vector<uint8_t> bytes;
    if (!src || !_lv_fs_load(src, bytes)) {
        LV_LOG_WARN("cannot open animation %s", src ? src : "(null)");
        load(obj, nullptr);
        return;
    }
    lv_lottie_set_src_data(obj, bytes.data(), bytes.size());
}

void lv_lottie_set_src_data(lv_obj_t* obj, const void* src, size_t src_size) {
    if (!src || src_size == 0) {
        load(obj, nullptr);
        return;
    }
    std::string json((const char*)src, src_size);
    // A key of its own for every load, so the library never hands back another load's model.
    static unsigned serial = 0;
    std::string key = "lv_lottie_" + std::to_string(++serial);
    Lottie_Animation* anim = lottie_animation_from_data(json.c_str(), key.c_str(), "");
    if (!anim)
        LV_LOG_WARN("animation data not understood");
    load(obj, anim);
}

uint32_t lv_lottie_get_total_frames(lv_obj_t* obj) {
    return (uint32_t)S(obj)->total;
}

uint32_t lv_lottie_get_current_frame(lv_obj_t* obj) {
    return (uint32_t)S(obj)->frame;
}
