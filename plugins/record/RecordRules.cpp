#include "plugins/record/RecordRules.h"

#include "plugins/record/RecordControl.h"

#include <algorithm>

namespace {
// The frame shown once the range is (s, e): kept where it is unless it fell outside.
std::uint32_t held_cur(std::uint32_t cur, std::uint32_t s, std::uint32_t e) {
    return cur + 1 < s + 1 ? s : std::min(cur + 1, e) - 1;
}
} // namespace

bool record_apply_start(RecordControl& r, std::int64_t v) {
    const std::uint32_t e = r.get_record_end(), cur = r.get_record_cur();
    if (e == 0)
        return false;
    const std::uint32_t s = v <= 0 ? 0 : static_cast<std::uint32_t>(std::min<std::int64_t>(v - 1, e - 1));
    r.set_record_start(s, true);
    r.set_record_cur(held_cur(cur, s, e), true);
    return true;
}

bool record_apply_end(RecordControl& r, std::int64_t v) {
    const std::uint32_t s = r.get_record_start(), rec = r.get_record_rec(), cur = r.get_record_cur();
    if (rec == 0)
        return false;
    const std::uint32_t e = v < static_cast<std::int64_t>(s) + 1
                                ? s + 1
                                : static_cast<std::uint32_t>(std::min<std::int64_t>(v, rec));
    r.set_record_end(e, true);
    r.set_record_cur(held_cur(cur, s, e), true);
    return true;
}

bool record_current_index(std::uint32_t start, std::uint32_t end, std::int64_t v, std::uint32_t& cur) {
    if (end == 0)
        return false;
    cur = v < static_cast<std::int64_t>(start) + 1 ? start
                                                   : static_cast<std::uint32_t>(std::min<std::int64_t>(v, end) - 1);
    return true;
}

void record_playback_step(RecordControl& r, RecordStep s) {
    const int state = r.get_record_state();
    if (state == RECORD_RECORDED || state == RECORD_PLAYING) {
        r.set_record_state(RECORD_PAUSED, true);
        return;
    }
    if (state != RECORD_PAUSED)
        return;
    // The frame the steps asked for before this one lead to: steps sent back to back each move.
    const std::uint32_t start = r.get_record_start(), end = r.get_record_end(), cur = r.get_stepped_cur();
    switch (s) {
    case RecordStep::first: r.goto_start_frame(); break;
    case RecordStep::last: r.goto_end_frame(); break;
    case RecordStep::next:
        if (end != 0 && cur < end - 1)
            r.step_frames(1);
        break;
    case RecordStep::back:
        if (start < cur)
            r.step_frames(-1);
        break;
    }
}
