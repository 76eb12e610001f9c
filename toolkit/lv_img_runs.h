#pragma once
// Run indexes of pictures whose owner reports every change of their pixels: each row of such a
// picture as its runs of fully opaque and of partly transparent pixels, the fully transparent
// pixels between them left out, so that a draw reads only the pixels it draws.
//
// A picture takes part once its owner calls lv_img_runs_track on its descriptor; from then on
// the owner calls lv_img_runs_changed after every change of its pixels, its size, its colour
// format or its data pointer, and lv_img_runs_untrack before the descriptor is freed. Pictures
// nobody tracks (files, descriptors of other owners) are drawn as before, pixel memory and all.
// The index of a tracked picture is built the second time the picture is drawn unchanged (a
// picture changed before every draw is never indexed) and only where it pays: a picture of
// short runs keeps being drawn from its pixels.
#include <cstdint>

#include "toolkit/lv_image_decoder.h"
#include "toolkit/lv_img_buf.h"

void lv_img_runs_track(const lv_img_dsc_t* dsc);
void lv_img_runs_changed(const lv_img_dsc_t* dsc);
void lv_img_runs_untrack(const lv_img_dsc_t* dsc);

// One run of a row: pixels [x0, x1) of one kind.
struct tk_img_run {
    uint16_t x0, x1;
    bool opaque; // every pixel's alpha is 255; otherwise every pixel's alpha is 1..254
};

// The runs of row y: runs[row[y]] .. runs[row[y + 1]], ordered by x and apart from each other.
struct tk_img_runs {
    const uint32_t* row;
    const tk_img_run* runs;
};

// The index of src when src is a tracked picture whose index is built and current for the
// pixels of view; false otherwise (the picture is drawn from its pixels). Called by the
// renderer under the toolkit lock; the index stays valid until the picture changes.
bool _tk_img_runs_get(const void* src, const tk_img_view_t& view, tk_img_runs* out);
