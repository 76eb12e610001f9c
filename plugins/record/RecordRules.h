#pragma once
// The playback-range and playback-step rules that the record window, its replay bar and the
// :RECord commands share. Frame numbers entered by the user count from 1; the model counts
// from 0 and keeps RecordEnd one past the last frame.
#include <cstdint>

class RecordControl;

// A new first frame of the range: the entry v (0 or below means the first recorded frame, beyond
// the end a one-frame range at the end) with the frame shown kept inside. False, and nothing
// stored, without a range (end 0): the rule would store an index of all ones.
bool record_apply_start(RecordControl& r, std::int64_t v);
// A new end of the range: below start + 1 it is start + 1, above RecordRec it is RecordRec.
// False without recorded frames.
bool record_apply_end(RecordControl& r, std::int64_t v);
// The frame to show for an entry v, held inside the range; false without a range.
bool record_current_index(std::uint32_t start, std::uint32_t end, std::int64_t v, std::uint32_t& cur);

// The four playback buttons: recorded or playing, a press only pauses; paused, they move (the
// next and back steps stay on the last and the first frame); otherwise nothing.
enum class RecordStep { first, last, next, back };
void record_playback_step(RecordControl& r, RecordStep s);
