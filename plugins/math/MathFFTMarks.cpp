// Peak marks of an FFT channel: the search on every render, the drawing over the FFT view
// and the mark list of the remote query.
#include "plugins/math/MathFFT.h"

#include "usr_lib/Assistant.h"
#include "data/sys_param/DataCellIO.h"
#include "base/console_log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

struct Candidate {
    int index;
    float value;
};

// A display code as the 16-bit mark record keeps it; non-finite values give no code.
std::int16_t code_of(float v) {
    if (std::isnan(v))
        return 0;
    return static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

std::wstring widen(const char* s) {
    std::wstring out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if (p[0] == 0xC2 && p[1] == 0xB5) {  // the micro sign
            out.push_back(L'\u00b5');
            ++p;
        } else {
            out.push_back(static_cast<wchar_t>(*p));
        }
    }
    return out;
}

} // namespace

const float* MathFFT::mark_trace_values() const {
    switch (mark_trace_) {
    case 1: return avg_;
    case 2: return hmax_;
    case 3: return hmin_;
    default: return rt_;
    }
}

bool MathFFT::mark_trace_off() const {
    return (mark_trace_ == 1 && average_ == 0) || (mark_trace_ == 2 && maxhold_ == 0) ||
           (mark_trace_ == 3 && minhold_ == 0);
}

void MathFFT::search_peaks() {
    const int n = mark_count_;
    if (mark_trace_off()) {
        for (int k = 0; k < n && k < kMarkRecords; ++k)
            marks_[k] = {10, 10, -1.0f, 10.0f};
        return;
    }
    const float* t = mark_trace_values();
    const float sf = fft_units_per_code_;
    const float zf = zero_code_;
    Candidate entries[kPoints];
    int count = 0;
    if (mark_type_ == 0 || mark_type_ == 1 || peak_request_) {
        bool first = false, rising = false;
        Candidate cand{0, 0};
        // An interpolated window spreads each bin over b points, and the offset bin shows bin
        // 1's value: the scan starts at bin 1's point. Started at point 1, the plateau from the
        // offset bin to bin 1 gave its first entry inside the offset bin, where no mark is
        // taken, and a line in bin 1 was listed nowhere.
        const int scan_from = std::max(1, static_cast<int>(info_.b + 0.5f));
        // A window of whole bins shows no DC in point 0 (bins 0 and 1 carry bin 2's value): a
        // trace falling from it has its peak there, where a line of a slow signal lies when the
        // window is wide (a 1 kHz line at a rate of megasamples). Taking point 1 instead listed
        // the line's skirt as the peak.
        const bool from_zero = info_.b == 0;
        for (int i = scan_from; i <= 998; ++i) {
            if (!first) {
                // The trace rose from the scan's start up to the point before: that point is
                // its first peak. Recording the point after it named the line's skirt for the
                // line (a 1 kHz line in the window's second point listed its neighbour 40 dB
                // lower, and no mark at the line).
                const bool rose = i > scan_from;
                cand = {i, t[i]};
                rising = true;
                if (t[i - 1] >= t[i]) {
                    if (rose)
                        cand = {i - 1, t[i - 1]};
                    else if (from_zero && i == 1 && t[0] > t[1])
                        cand = {0, t[0]};
                    entries[count++] = cand;
                    first = true;
                    rising = false;
                }
            } else if (t[i - 1] < t[i]) {
                cand = {i, t[i]};
                rising = true;
            } else if (rising) {
                entries[count++] = cand;
                rising = false;
            }
        }
        peaks_found_ = static_cast<std::int16_t>(count > 0 ? count - 1 : 0);
        if (n >= 1) {
            const int sorted = std::min(n, count);
            for (int p = 0; p < sorted; ++p) {
                int best = p;
                for (int q = p + 1; q < count; ++q)
                    if (entries[q].value > entries[best].value)
                        best = q;
                std::swap(entries[p], entries[best]);
            }
            for (int p = sorted; p < n && p < kPoints; ++p)
                entries[p] = {-1, 0.0f};
            count = std::max(count, std::min(n, kPoints));
        }
    }
    const double base = info_.start_bin * info_.HoriScale;
    // A point of a window of whole bins is named after its strongest bin (within a bin of the
    // line, where a point spans many bins); an interpolated one after its place between bins.
    auto record_of = [&](const Candidate& c) {
        const std::int32_t bin = c.index >= 0 && c.index < kPoints ? peak_bin_[c.index] : -1;
        const double f = bin >= 0 ? bin * info_.HoriScale : c.index * info_.hz_per_point + base;
        return FftMarkRecord{static_cast<std::int16_t>(c.index), code_of(zf + c.value), static_cast<float>(f),
                             c.value * sf};
    };
    if (mark_type_ == 1) {
        for (FftMarkRecord& r : marks_) {
            r.x = -1;
            r.frequency = -1.0f;
        }
        // Positions padded for a short candidate list (index -1) hold no point of the trace.
        for (int r = 1; r <= n && r <= count && r <= kMarkRecords; ++r) {
            const Candidate& c = entries[r - 1];
            if (c.index < 0)
                continue;
            if (c.value * sf > threshold_)
                marks_[r - 1] = record_of(c);
        }
        return;
    }
    const int min_x = std::max(static_cast<int>(info_.b + 0.5f), 0);
    int m = 0;
    for (int p = 0; p < count && p < n && m < n && m < kMarkRecords; ++p) {
        const Candidate& c = entries[p];
        if ((c.index > 0 || (c.index == 0 && info_.b == 0)) && c.index >= min_x)
            marks_[m++] = record_of(c);
    }
    if (mark_type_ != 2)
        return;
    if (peak_request_) {
        ++peak_request_count_;
        // Until the view's width is known there is no pixel to jump to.
        if (points_per_pixel_ > 0)
            manual_pos_ = static_cast<std::int16_t>(marks_[0].x / points_per_pixel_ + 0.5f);
    }
    const int x = std::clamp(static_cast<int>(manual_pos_ * points_per_pixel_ + 0.5f), 0, kPoints - 1);
    marks_[0].frequency = static_cast<float>(info_.start + x * info_.hz_per_point);
    marks_[0].amplitude = t[x] * sf;
    if (peak_request_ && peak_request_count_ > 4) {
        peak_request_ = 0;
        peak_request_count_ = 0;
        if (manual_peak_cell_)
            manual_peak_cell_->set(1, true);
    }
}

void MathFFT::draw_marks(FftMarkCanvas& canvas, std::uint64_t geometry) {
    draw_marks(canvas, static_cast<std::int16_t>(geometry & 0xFFFF), static_cast<std::int16_t>((geometry >> 16) & 0xFFFF),
               static_cast<std::int16_t>((geometry >> 32) & 0xFFFF), static_cast<std::int16_t>((geometry >> 48) & 0xFFFF));
}

void MathFFT::draw_marks(FftMarkCanvas& canvas, int left, int top, int width, int height) {
    // An empty view has no pixels to place marks on.
    if (width <= 0 || height <= 0)
        return;
    view_width_ = static_cast<std::int16_t>(width);
    view_height_ = static_cast<std::int16_t>(height);
    points_per_pixel_ = 1000.0f / static_cast<float>(width);
    const float s = 600.0f / static_cast<float>(height);
    const bool waterfall = waterfall_active();
    const float scale = waterfall ? 2 * s : s;
    const int h = waterfall ? height / 2 : height;
    const int offset = waterfall ? height / 2 : 0;
    const int min_y = std::max(waterfall ? top + height / 2 : top, 0);
    const int max_y = static_cast<int>(static_cast<float>(top + height) - 5 * s);
    if (mark_trace_ > 3)
        return;
    if (mark_type_ == 0 || mark_type_ == 1) {
        if (mark_trace_off())
            return;
        for (int k = 0; k < mark_count_ && k < kMarkRecords; ++k) {
            const FftMarkRecord& r = marks_[k];
            if (r.x < 0 || k > peaks_found_)
                continue;
            const int sx = left + static_cast<int>(r.x * width * 0.001);
            const int l = (r.y - 2048) / 20 + 127;
            if (sx < 0 || l < 0)
                continue;
            const int sy = static_cast<int>(
                top + static_cast<int>(static_cast<int>((227 - l) - 5 * scale) * h * 0.005) + offset);
            if (sy < min_y || sy > max_y)
                continue;
            canvas.symbol(sx - 4, sy, kMarkColour);
            if (sy - 20 >= min_y && sx - 4 > 0 && sy - 15 < top + height && sx - 4 < left + width - 5 && k < 10)
                canvas.text(sx - 4, sy - 15, std::to_wstring(k + 1), kMarkColour);
        }
        return;
    }
    if (mark_type_ != 2)
        return;
    const int tx = left + manual_pos_ > left + width - 100 ? left + manual_pos_ - 100 : left + manual_pos_ + 20;
    const int by = top + 5 + (waterfall ? height / 2 : 0);
    if (mark_trace_off()) {
        canvas.text(tx, by, L"Invalid", kMarkColour);
        return;
    }
    const float p = manual_pos_ * points_per_pixel_ + 0.5f;
    Assistant a;
    const FftFreqInfo f = freq();
    a.set_value(static_cast<float>(static_cast<float>(p * f.hz_per_point) + f.start), 2, MULTIPLE_UNITY);
    char buf[32] = {};
    a.LogicValueToStr(buf, sizeof buf, 3, 3, true);
    canvas.text(tx, by + 5, widen(buf), kMarkColour);
    const int x = static_cast<int>(p);
    if (x >= 0 && x <= 999) {
        const float amp = mark_trace_values()[x] * fft_units_per_code_;
        char text[48];
        if (!std::isfinite(amp) && amp < 0)
            std::snprintf(text, sizeof text, "---");
        else
            std::snprintf(text, sizeof text, "%3.3f %s", amp, unit_ == 0 ? "dB" : "Vrms");
        canvas.text(tx, by + 30, widen(text), kMarkColour);
    }
}

int MathFFT::export_marks(char* text) {
    if (!text)
        return 0;
    char body[kExportCapacity];
    int len = std::snprintf(body, sizeof body, "FFT,\nID,Freq,Amp,\n");
    for (int i = 1; i <= mark_count_ && i <= kMarkRecords && len < static_cast<int>(sizeof body); ++i)
        len += std::snprintf(body + len, sizeof body - std::size_t(len), "%d,%E,%E,\n", i,
                             static_cast<double>(marks_[i - 1].frequency), static_cast<double>(marks_[i - 1].amplitude));
    len = std::min(len, kExportCapacity - 12);
    const int total = std::snprintf(text, kExportCapacity, "#9%09d%.*s", len, len, body);
    DEBUG_PRINT("%s", text);
    return total + 1;
}

const FftMarkRecord* MathFFT::get_mark_record(int i) const {
    return i >= 0 && i < mark_count_ && i < kMarkRecords ? &marks_[i] : nullptr;
}

void MathFFT::bind_manual_peak(kel_obj* observer) {
    if (manual_peak_cell_)
        manual_peak_cell_->bind(observer);
}
