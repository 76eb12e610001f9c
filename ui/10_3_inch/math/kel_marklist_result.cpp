#include "ui/10_3_inch/math/kel_marklist_result.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "plugins/math/FFTControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_table.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/math/math_page_texts.h"

namespace {
constexpr std::int16_t kUnitHz = 2, kUnitV = 3, kUnitDb = 4;
constexpr uint16_t kColumnWidths[3] = {50, 128, 128};
constexpr uint16_t kRowHeight = 24;
constexpr int kMaxRows = 10;

std::vector<kel_marklist_result*>& windows() {
    static std::vector<kel_marklist_result*> v;
    return v;
}
kel_marklist_result*& slot(int ch) {
    static kel_marklist_result* slots[4] = {};
    return slots[ch - 12];
}
std::atomic<unsigned> g_close_requests{0};
bool fft_channel(int ch) { return ch >= 12 && ch <= 15; }
FFTControl* fft() { return fft_controller_exists() ? get_fft_controller() : nullptr; }
} // namespace

const std::vector<kel_marklist_result*>& kel_marklist_result::open_windows() { return windows(); }

kel_marklist_result* kel_marklist_result::for_channel(int ch) { return fft_channel(ch) ? slot(ch) : nullptr; }

kel_marklist_result::kel_marklist_result(kel_obj* parent, uint16_t ch)
    : kel_window(parent, kWindowTitleHeight, "fft marklist", true, true, false) {
    if (!fft_channel(ch))
        return;
    enable_title_drag();
    set_pos(40, static_cast<int16_t>(136 + 20 * windows().size()));
    channel = ch;
    char title[8];
    std::snprintf(title, sizeof title, "FFT%d", ch - 11);
    set_title(title);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    table = new kel_table(bg);
    if (FFTControl* f = fft())
        f->bind_fft_draw_count(ch, table);
    table->add_event(get_event_update(), this, &kel_marklist_result::on_table_update);
    windows().push_back(this);
    slot(ch) = this;
    registered = true;
    refresh();
}

kel_marklist_result::~kel_marklist_result() { forget(); }

void kel_marklist_result::forget() {
    if (!registered)
        return;
    registered = false;
    auto& v = windows();
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    if (slot(channel) == this)
        slot(channel) = nullptr;
    if (FFTControl* f = fft())
        f->set_fft_mark_list(channel, 0, true);
}

void kel_marklist_result::refresh() {
    FFTControl* f = fft();
    if (!table || !f)
        return;
    const int n = std::min(f->get_fft_mark_count(channel), kMaxRows);
    const int unit = f->get_fft_unit(channel);
    lv_obj_clear_flag(table->obj, LV_OBJ_FLAG_CLICKABLE);
    table->set_col_count(3);
    table->set_row_count(static_cast<uint16_t>(n + 1));
    table->set_pos(6, 4);
    table->set_col_widths(kColumnWidths);
    table->set_cell_height(kRowHeight);
    table->set_cell_text(0, 0, "No.");
    table->set_cell_text(0, 1, "Freq");
    table->set_cell_text(0, 2, unit != 0 ? "Vrms" : "dB");
    const int found = f->get_peaks_found(channel);
    for (int i = 0; i < n; ++i) {
        std::snprintf(number_text, sizeof number_text, "%d", i + 1);
        const FftMarkRecord* p = f->get_mark_record(channel, i);
        if (!p)
            continue;
        if (p->frequency >= 0 && i <= found) {
            format_value_text(freq_text, sizeof freq_text, p->frequency, kUnitHz, 0, false);
            format_value_text(level_text, sizeof level_text, p->amplitude, unit != 0 ? kUnitV : kUnitDb, 0, true);
        } else {
            std::snprintf(freq_text, sizeof freq_text, "---");
            std::snprintf(level_text, sizeof level_text, "---");
        }
        const char* const row[3] = {number_text, freq_text, level_text};
        table->set_row_texts(static_cast<uint16_t>(i + 1), row);
    }
    table->update_layout();
    set_size(320, static_cast<int16_t>(table->get_height() + 46));
}

void kel_marklist_result::open_for_channel(kel_obj* parent, int ch) {
    if (fft_channel(ch) && !slot(ch))
        new kel_marklist_result(parent, static_cast<uint16_t>(ch));
}

void kel_marklist_result::close_for_channel(int ch) {
    if (!fft_channel(ch) || !slot(ch))
        return;
    auto& v = windows();
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (*it == slot(ch)) {
            kel_marklist_result* w = *it;
            w->forget();
            w->close();
            return;
        }
}

void kel_marklist_result::request_close(int ch) {
    if (fft_channel(ch))
        g_close_requests.fetch_or(1u << (ch - 12));
}

void kel_marklist_result::close_requested() {
    const unsigned mask = g_close_requests.exchange(0);
    for (int ch = 12; ch <= 15; ++ch)
        if (mask & (1u << (ch - 12)))
            close_for_channel(ch);
}
