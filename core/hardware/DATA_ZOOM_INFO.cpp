// The mapping operations of DATA_ZOOM_INFO: which source points feed which destination points,
// at which ratio (describing a destination from the timebase is the acquisition's,
// init_zoom_info() in core/acquire/zoom_info_init.h).
#include "core/hardware/DATA_ZOOM_INFO.h"

#include "base/console_log.h"
#include "core/hardware/nice_lengths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kFirBorder = 59; // half the 117-tap FIR filter

std::int64_t trunc64(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}

void dst_invalid_error() {
    ERROR_PRINT("****Error: Dst->bValid = false!\r\n");
}

} // namespace

std::int64_t DATA_ZOOM_INFO::calculate_sample_and_insert_ratio(const DATA_ZOOM_INFO& src, std::int64_t points,
                                                               bool allow_insert) {
    const std::int64_t q = points > 0 ? DataDepth / points : 0;
    const std::int64_t n = q >= 2 ? round_to_nice_length(1, q) : q;
    if (src.bValid == 0) {
        DEBUG_PRINT("****Error: Src->bValid = false!");
        if (bValid != 0)
            return Trigger;
        DEBUG_PRINT("****Error: Dst->bValid = false!");
        return Trigger;
    }
    if (bValid == 0) {
        DEBUG_PRINT("****Error: Dst->bValid = false!");
        return Trigger;
    }
    if (SampleTime == 0 || src.SampleTime == 0)
        return Trigger;
    if (SampleTime > src.SampleTime) {
        const double r = SampleTime / src.SampleTime;
        if (n <= 1) {
            sample = r;
        } else {
            const auto c = static_cast<std::int64_t>(std::ceil(r));
            std::int64_t d = n;
            while (d > 1 && c % d != 0)
                --d;
            // A ratio whose rounded value has no divisor near n (313 is prime: the ratio 312.5 of a
            // 500K record at 5 ms/div) would keep one point in d of those n the record holds
            // for each screen point: n points each, at the ratio that gives them exactly.
            if (2 * d <= n)
                sample = std::max(1.0, r / static_cast<double>(n));
            else
                sample = static_cast<double>(c) / static_cast<double>(d);
        }
        insert = 1;
        SampleTime = src.SampleTime * sample;
    } else if (allow_insert) {
        insert = src.SampleTime / SampleTime;
        sample = 1;
        SampleTime = src.SampleTime / insert;
    } else {
        sample = insert = 1;
        SampleTime = src.SampleTime;
    }
    TrigTime -= std::fmod(TrigTime, SampleTime);
    Trigger =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(DataDepth) / 2) - trunc64(TrigTime / SampleTime);
    return Trigger;
}

bool DATA_ZOOM_INFO::calculate_sample_and_insert_range(const DATA_ZOOM_INFO* src, bool align,
                                                       double align_step, int margin, bool filter_border,
                                                       bool force_align) {
    if (!src) {
        ERROR_PRINT("****Error: pSrc is nullptr!\r\n");
        bValid = 0;
        return false;
    }
    if (src->bValid == 0) {
        DEBUG_PRINT("****Error: Src->bValid = false!");
        if (bValid == 0)
            dst_invalid_error();
        bValid = 0;
        return false;
    }
    if (bValid == 0)
        return false;
    if (src->SampleTime == 0 || SampleTime == 0 || sample == 0 || insert == 0) {
        dst_invalid_error();
        bValid = 0;
        return false;
    }
    const double S = sample;
    const double I = insert;
    const double border = filter_border ? kFirBorder : 0;
    const double w = I * border;
    const double A = static_cast<double>(src->Right - src->Trigger) * I;
    double C = static_cast<double>(src->Left - src->Trigger) * I;
    double D = S * static_cast<double>(Start - Trigger) - w;
    const double B = S * static_cast<double>(End - Trigger) + w;

    std::int64_t k = 0;
    if (S < I) {
        const std::int64_t ts = trunc64(S);
        const bool ratio_not_one = ts == 0 || trunc64(I) / ts != 1;
        if (force_align || (align && ratio_not_one)) {
            const double Dp = D - margin * I * 0.5;
            C += margin * I * 0.5;
            const double step = align_step != 0 ? align_step * I : I;
            D = std::floor(Dp / step) * step;
            k = trunc64(std::floor(D - Dp) / S);
        }
    }

    std::int64_t from_left = src->Left - static_cast<std::int64_t>(border);
    std::int64_t from_right = src->Right;
    std::int64_t L = Start;
    std::int64_t R = End;
    const double st = static_cast<double>(src->Trigger);
    const double dt = static_cast<double>(Trigger);
    if (C < D + w) {
        if (!(D + w < A)) {
            bValid = 0;
            dst_invalid_error();
            return false;
        }
        from_left = trunc64(D / I + st);
        if (B - w < A)
            from_right = trunc64(B / I + st);
        else
            R = trunc64(dt + A / S);
    } else if (C < B - w) {
        L = trunc64(C / S + dt);
        if (B - w < A)
            from_right = trunc64(st + B / I);
        else
            R = trunc64(A / S + dt);
    } else {
        bValid = 0;
        dst_invalid_error();
        return false;
    }

    if (from_left < src->Start)
        from_left = src->Start;
    else if (from_left >= src->Right)
        from_left = std::max(src->Right - 1, src->Start);
    if (from_right <= from_left)
        from_right = from_left + 1;
    else if (from_right > src->Right)
        from_right = src->Right;

    if (L < Start)
        L = Start;
    else if (L >= End)
        L = End - 1;
    if (R <= L)
        R = L + 1;
    else if (R > End)
        R = End;

    Start = Left = L;
    End = Right = R;
    insert_remove = -k;
    FromTrigger = src->Trigger;
    FromLeft = from_left;
    FromRight = from_right;
    return true;
}

std::int64_t DATA_ZOOM_INFO::src_to_dst_index(std::int64_t j, bool always_scale) const {
    if (sample == 0)
        return 0;
    if (!always_scale && sample <= insert)
        return Left + (j - FromLeft);
    return trunc64(static_cast<double>(j - FromLeft) * insert / sample + static_cast<double>(Left));
}

void DATA_ZOOM_INFO::center_decimation_window(const DATA_ZOOM_INFO& src) {
    // A scan record keeps its window; a record without a ratio has no centre to find.
    if (src.bValid == 2 || insert == 0)
        return;
    FromLeft -= trunc64(sample / insert * 0.5);
    if (FromLeft < src.Start)
        FromLeft = src.Start;
    else if (FromRight > src.Right)
        FromRight = src.Right;
}
