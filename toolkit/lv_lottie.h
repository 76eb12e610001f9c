#pragma once
// Lottie animations: a picture object whose pixels are the animation's current frame,
// rendered into the caller's buffer and advanced at the file's frame rate, looping.
#include <cstddef>
#include <cstdint>

#include "toolkit/lv_img.h"

typedef struct {
    lv_img_t img;
    void* state; // animation, frame and timer (private)
} lv_lottie_t;

extern const lv_obj_class_t lv_lottie_class;

lv_obj_t* lv_lottie_create(lv_obj_t* parent);
// The caller's buffer of w x h ARGB8888 pixels (w * h * 4 bytes) that frames are drawn into.
void lv_lottie_set_buffer(lv_obj_t* obj, int32_t w, int32_t h, void* buf);
// A file (through the toolkit's file system) or JSON text; a missing or broken source leaves
// the object empty.
void lv_lottie_set_src_file(lv_obj_t* obj, const char* src);
void lv_lottie_set_src_data(lv_obj_t* obj, const void* src, size_t src_size);
// Frames of the loaded animation (0: none) and the one shown now.
uint32_t lv_lottie_get_total_frames(lv_obj_t* obj);
uint32_t lv_lottie_get_current_frame(lv_obj_t* obj);
