// The ":DISPlay" table, in the order the registry matches it, and the screen pictures.
#include "plugins/scpi/scpi_cmd/scpi_cmd_display.h"

#include <lzo/lzo1x.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/wave_display/FrameRing.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/display/kel_display_control.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/capture/screen_capture.h"

using namespace scpi_record_cmd;

namespace {

constexpr long kFrameWaitMs = 1000;
constexpr int kRunRequested = 6;
constexpr int kMath1 = 4;
constexpr std::uint8_t kZbmpTrailer[4] = {0x89, 0xAB, 0xCD, 0xEF};

enum { kBmp = 0, kPng = 1, kJpg = 2 };

const scpi_choice_t kPictures[] = {{"BMP", 0}, {"PNG", 1}, {"JPG", 2}};
const scpi_choice_t kDrawing[] = {{"VECTors", 0}, {"DOTS", 1}, {"VECT", 0}};
const scpi_choice_t kGrids[] = {{"FULL", 0}, {"HALF", 1}, {"CROSS", 2}, {"NONE", 3}};
const scpi_choice_t kPersistence[] = {
    {"AUTO", 0}, {"50ms", 1}, {"100ms", 2}, {"200ms", 3}, {"500ms", 4},     {"1s", 5},  {"2s", 6},
    {"5s", 7},   {"10s", 8},  {"20s", 9},   {"INFinite", 10}, {"OFF", 11}, {"INF", 10},
};
const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};

kel_display_control& display() { return kel_display_control::instance(); }

void wait_fresh_frame() {
    if (FrameRing* ring = get_frame_ring())
        ring->wait_frame_ready(kFrameWaitMs);
}

void put_le(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The BMP of the screen into out (SCPI_BMP_SIZE bytes); false without a screen to capture.
bool compose_bmp(std::uint8_t* out) {
    scpi_display_bmp_header(out);
    return capture_screen_rgb24(out + SCPI_BMP_HEADER_SIZE, SCPI_BMP_SIZE - SCPI_BMP_HEADER_SIZE) == 1;
}

int write_bmp_block(scpi_context_t* ctx) {
    char* out = scpi_block_begin(ctx, SCPI_BMP_SIZE);
    if (!out || !compose_bmp(reinterpret_cast<std::uint8_t*>(out)))
        return -1;
    return scpi_block_end(ctx, SCPI_BMP_SIZE, true);
}

// PNG or JPEG encoded in memory from the screen as it stands.
int write_picture_block(scpi_context_t* ctx, int kind) {
    std::unique_ptr<std::uint8_t[]> screen(new (std::nothrow) std::uint8_t[kScreenBytes]);
    if (!screen || !compose_screen(screen.get()))
        return -1;
    std::vector<std::uint8_t> bytes;
    const bool ok = kind == kPng ? encode_png(kScreenW, kScreenH, screen.get(), &bytes)
                                 : encode_jpeg(kScreenW, kScreenH, screen.get(), &bytes);
    if (!ok)
        return -1;
    char* out = scpi_block_begin(ctx, bytes.size());
    if (!out)
        return -1;
    std::memcpy(out, bytes.data(), bytes.size());
    return scpi_block_end(ctx, bytes.size(), true);
}

int scpi_display_data_parameter(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0)
        return -1;
    if (!scpi_param_count_in(ctx, 0, 1)) {
        scpi_error_push(ctx, kErrListLength);
        return -1;
    }
    int kind = kBmp;
    if (ctx->value_count == 1 && !scpi_param_get_enum(ctx, 0, &kind)) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    // The picture is the frame the display thread finished last: waiting for the next one
    // would only slow a caller down (and, stopped, hold it for the whole wait).
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    return kind == kBmp ? write_bmp_block(ctx) : write_picture_block(ctx, kind);
}

int scpi_display_zbmp(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    using clock = std::chrono::steady_clock;
    static std::mutex mtx;
    static clock::time_point previous;
    static bool first = true;
    {
        std::lock_guard<std::mutex> lk(mtx);
        const clock::time_point now = clock::now();
        if (first) {
            previous = now;
            first = false;
        }
        std::printf("image_interval: %lldms\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now - previous).count()));
        previous = now;
    }
    wait_fresh_frame();
    static const bool lzo_ready = lzo_init() == LZO_E_OK;
    if (!lzo_ready)
        return -1;
    std::unique_ptr<std::uint8_t[]> bmp(new (std::nothrow) std::uint8_t[SCPI_BMP_SIZE]);
    std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[LZO1X_1_MEM_COMPRESS]);
    if (!bmp || !work || !compose_bmp(bmp.get()))
        return -1;
    // LZO's worst case for incompressible input, then the trailer.
    const std::size_t bound = SCPI_BMP_SIZE + SCPI_BMP_SIZE / 16 + 64 + 3;
    char* out = scpi_block_begin(ctx, bound + sizeof kZbmpTrailer);
    if (!out)
        return -1;
    lzo_uint packed = 0;
    if (lzo1x_1_compress(bmp.get(), SCPI_BMP_SIZE, reinterpret_cast<unsigned char*>(out), &packed, work.get()) !=
        LZO_E_OK)
        return -1;
    std::memcpy(out + packed, kZbmpTrailer, sizeof kZbmpTrailer);
    return scpi_block_end(ctx, packed + sizeof kZbmpTrailer, true) > 0 ? 1 : -1;
}

int scpi_display_clear(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t tok;
    if (scpi_read_word(ctx, &tok, false) == 1) {
        scpi_error_push(ctx, kErrListLength);
        return -1;
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    if (AcquireControl* acq = get_acquire_controller())
        acq->run(kRunRequested);
    YControl* y = get_y_controller();
    if (!y)
        return -1;
    for (int ref = 8; ref <= 11; ++ref)
        y->set_channel_active_checked(ref, false, true);
    int selected = kMath1;
    for (int ch = 0; ch < 4; ++ch) {
        YModel* m = y->get_model(ch);
        if (m && m->get_active()) {
            selected = ch;
            break;
        }
    }
    ChannelOrder::instance().select_channel(static_cast<std::int16_t>(selected));
    return 1;
}

// One setting: count check, the value under the lock on a set, the cell on a query.
using Getter = std::uint8_t (kel_display_control::*)();
using Setter = void (kel_display_control::*)(std::uint8_t, bool);

enum class Reply { choice, integer };

int setting(scpi_context_t* ctx, int op, scpi_value_t* result, Getter get, Setter set, Reply reply) {
    if (!count_is(ctx, op))
        return -1;
    if (op == 0) {
        const int v = (display().*get)();
        if (reply == Reply::choice)
            scpi_value_set_enum(result, v);
        else
            scpi_value_set_int(result, v, 0);
        return 1;
    }
    int v = 0;
    if (reply == Reply::choice) {
        if (!scpi_param_get_enum(ctx, 0, &v)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
    } else {
        double d = 0;
        if (!scpi_param_get_double(ctx, 0, &d)) {
            scpi_error_push(ctx, kErrDataOutOfRange);
            return -1;
        }
        // Truncated to a whole number; the cell's own range takes it from there.
        v = static_cast<int>(std::clamp(d, 0.0, 255.0));
    }
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    (display().*set)(static_cast<std::uint8_t>(v), true);
    return 1;
}

#define DISPLAY_SETTING(name, cell, kind)                                                                    \
    int name(scpi_context_t* ctx, int op, scpi_value_t* result) {                                            \
        return setting(ctx, op, result, &kel_display_control::get_##cell, &kel_display_control::set_##cell, \
                       Reply::kind);                                                                         \
    }
DISPLAY_SETTING(scpi_display_format, wave_type, choice)
DISPLAY_SETTING(scpi_display_grid, grid_type, choice)
DISPLAY_SETTING(scpi_display_persist, afterglow, choice)
DISPLAY_SETTING(scpi_display_color, color_temper, choice)
DISPLAY_SETTING(scpi_display_grid_brightness, grid_birght, integer)
DISPLAY_SETTING(scpi_display_wave_brightness, wave_birght, integer)
DISPLAY_SETTING(scpi_display_back_brightness, bg_birght, integer)
DISPLAY_SETTING(scpi_display_win_opa, win_opa, integer)
DISPLAY_SETTING(scpi_display_stop_grad, stop_afterglow, choice)
#undef DISPLAY_SETTING

// Accepted for compatibility: a set changes nothing, a query answers 0.
int no_effect(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (!count_is(ctx, op))
        return -1;
    if (op == 0)
        scpi_value_set_int(result, 0, 0);
    return 1;
}

constexpr scpi_cmd_entry_t own(const char* pattern, scpi_callback_t cb) {
    return {pattern, cb, nullptr, 0, 0, nullptr, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t typed(const char* pattern, scpi_handler_t h, uint32_t flags,
                                 const scpi_choice_t* choices = nullptr, uint32_t n = 0) {
    return {pattern, scpi_dispatch, h, flags, n, choices, 0, nullptr, 0};
}
template <size_t N>
constexpr uint32_t count(const scpi_choice_t (&)[N]) {
    return N;
}
constexpr uint32_t kChoice = SCPI_FLAG_CHOICE;
constexpr uint32_t kChoiceOrValue = SCPI_FLAG_CHOICE | SCPI_FLAG_VALUE;

const scpi_cmd_entry_t kTable[] = {
    own(":DISPlay:ZBMP?", scpi_display_zbmp),
    scpi_measuring(SCPI_QTY_NONE,
                   typed(":DISPlay:DATA?", scpi_display_data_parameter, kChoiceOrValue, kPictures, count(kPictures))),
    scpi_measuring(SCPI_QTY_NONE,
                   typed(":DISPlay:FORMat[?]", scpi_display_format, kChoiceOrValue, kDrawing, count(kDrawing))),
    scpi_measuring(SCPI_QTY_NONE, typed(":DISPlay:TYPE[?]", no_effect, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_NONE, typed(":DISPlay:GRID[?]", scpi_display_grid, kChoiceOrValue, kGrids, count(kGrids))),
    scpi_measuring(SCPI_QTY_NONE, typed(":DISPlay:GRAD:TIMe[?]", scpi_display_persist, kChoiceOrValue, kPersistence,
                                        count(kPersistence))),
    typed(":DISPlay:COLOR[?]", scpi_display_color, kChoice, kSwitch, count(kSwitch)),
    typed(":DISPlay:COLOR:INVERt[?]", no_effect, kChoice, kSwitch, count(kSwitch)),
    scpi_measuring(SCPI_QTY_PERCENT,
                   typed(":DISPlay:GRID:BRIGhtness[?]", scpi_display_grid_brightness, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_PERCENT,
                   typed(":DISPlay:WAVE:BRIGhtness[?]", scpi_display_wave_brightness, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_PERCENT,
                   typed(":DISPlay:BACKlight:BRIGhtness[?]", scpi_display_back_brightness, SCPI_FLAG_VALUE)),
    scpi_measuring(SCPI_QTY_PERCENT, typed(":DISPlay:WINDow:TRANsparent[?]", scpi_display_win_opa, SCPI_FLAG_VALUE)),
    own(":DISPlay:CLEar", scpi_display_clear),
    typed(":DISPlay:STOP:GRAD[?]", scpi_display_stop_grad, kChoice, kSwitch, count(kSwitch)),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_display_bmp_header(std::uint8_t* p) {
    std::memset(p, 0, SCPI_BMP_HEADER_SIZE);
    p[0] = 'B';
    p[1] = 'M';
    put_le(p + 2, static_cast<std::uint32_t>(SCPI_BMP_SIZE));
    put_le(p + 10, static_cast<std::uint32_t>(SCPI_BMP_HEADER_SIZE));
    put_le(p + 14, 40);
    put_le(p + 18, static_cast<std::uint32_t>(kScreenW));
    put_le(p + 22, static_cast<std::uint32_t>(-kScreenH));
    p[26] = 1;
    p[28] = 24;
    put_le(p + 34, static_cast<std::uint32_t>(kScreenRgb24Bytes));
}

void scpi_cmd_display_register() {
    static scpi_cmd_group group(":DISPlay", kTable);
}
