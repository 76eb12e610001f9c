// The ":RECord" table over RecordControl: the switches and intervals, the target frame count,
// start and stop, play and pause, the playback range and the frame shown, and the four
// playback steps. Frame numbers count from 1 here (RecordCur + 1, RecordStart + 1), RecordEnd
// is the number of the last frame of the range; intervals are seconds.
#include "plugins/scpi/scpi_cmd/scpi_cmd_record.h"

#include "plugins/record/RecordControl.h"
#include "plugins/record/RecordRules.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_units.h"

#include <algorithm>
#include <cstdint>

using namespace scpi_record_cmd;

namespace {

const scpi_choice_t kSwitch[] = {{"0", 0}, {"1", 1}, {"OFF", 0}, {"ON", 1}};
const scpi_choice_t kPlayMode[] = {{"SINGle", 0}, {"LOOP", 1}};
const scpi_choice_t kDirection[] = {{"FORWard", 0}, {"BACKward", 1}};
constexpr double kMaxIntervalNs = 10000000000.0;

RecordControl& rc() { return RecordControl::instance(); }

enum class Param { choice, integer, real };

// The skeleton of every row with a parameter: count, lock on sets, one parameter of its kind.
// `set` gets the value (choice and integer in `i`, real in `d`) under the lock.
template <typename Query, typename Set>
int row_skeleton(scpi_context_t* ctx, int op, scpi_value_t* value, const char* name, Param kind, Query query,
                 Set set) {
    if (!count_is(ctx, op == 0 ? 0 : 1))
        return -1;
    if (op == 0) {
        query(value);
        return 1;
    }
    int i = 0;
    double d = 0;
    if (kind == Param::choice ? !read_enum(ctx, &i) : kind == Param::integer ? !read_int(ctx, &i) : !read_double(ctx, &d))
        return -1;
    scpi_main_lock lk(name);
    if (!lk.owns_lock())
        return -1;
    return set(ctx, i, d);
}

#define ENUM_REPLY(expr) [](scpi_value_t* v) { scpi_value_set_enum(v, static_cast<int>(expr)); }
#define INT_REPLY(expr) [](scpi_value_t* v) { scpi_value_set_int(v, static_cast<int>(expr), 0); }
#define REAL_REPLY(expr) [](scpi_value_t* v) { scpi_value_set_double(v, (expr), 0); }
#define SETTER(...) [](scpi_context_t * c, int i, double d) -> int { (void)c, (void)i, (void)d; __VA_ARGS__; }

int scpi_record_enable_set(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_record_enable()),
                        SETTER(rc().set_record_enable(i != 0, true); return 1));
}

int scpi_record_fast_en(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_fast_record()),
                        SETTER(rc().set_fast_record(i != 0, true); return 1));
}

// A start that the record refuses shows its prompt on the screen (none while recording is
// switched off); the command succeeds and the query still answers 0.
int scpi_record_start(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice,
                        ENUM_REPLY(rc().get_record_state() == RECORD_RECORDING ? 1 : 0), SETTER({
                            const bool recording = rc().get_record_state() == RECORD_RECORDING;
                            if ((i != 0) == recording)
                                return 1;
                            rc().start_stop_record();
                            return 1;
                        }));
}

int scpi_record_interval(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::real, REAL_REPLY(rc().get_record_interval() / 1e9),
                        SETTER(rc().set_record_interval(d * 1e9, true); return 1));
}

// Negative counts compare as large unsigned numbers: -1 asks for the most frames.
int scpi_record_target_frames(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::integer,
                        INT_REPLY(std::min(rc().get_record_target(), rc().get_record_max())), SETTER({
                            const auto want = static_cast<std::uint32_t>(i);
                            rc().set_record_target(std::min(want, rc().get_record_max()), true);
                            return 1;
                        }));
}

int scpi_record_finish_prompt(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_end_prompt()),
                        SETTER(rc().set_end_prompt(i != 0, true); return 1));
}

int scpi_record_play(scpi_context_t* ctx, int op, scpi_value_t* v) {
    const int state = rc().get_record_state();
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_record_state() == RECORD_PLAYING),
                        [state](scpi_context_t*, int on, double) -> int {
                            if (state == RECORD_IDLE || state == RECORD_RECORDING)
                                return -1;
                            const bool playing = state == RECORD_PLAYING;
                            if ((on != 0) != playing)
                                rc().start_stop_play();
                            return 1;
                        });
}

int scpi_record_play_mode(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_play_mode()),
                        SETTER(rc().set_play_mode(static_cast<std::uint8_t>(i), true); return 1));
}

int scpi_record_play_order(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::choice, ENUM_REPLY(rc().get_play_order()),
                        SETTER(rc().set_play_order(static_cast<std::uint8_t>(i), true); return 1));
}

int scpi_record_play_interval(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::real, REAL_REPLY(rc().get_play_interval() / 1e9),
                        SETTER(rc().set_play_interval(std::clamp(d * 1e9, 0.0, kMaxIntervalNs), true); return 1));
}

// The range rules below need frames: without a range (RecordEnd 0) they would store an index of
// all ones, so the command is refused instead.
int scpi_record_play_current_frames(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::integer, INT_REPLY(rc().get_record_cur() + 1), SETTER({
                            std::uint32_t cur = 0;
                            if (!record_current_index(rc().get_record_start(), rc().get_record_end(), i, cur))
                                return refuse(c);
                            const int state = rc().get_record_state();
                            if (state == RECORD_RECORDED || state == RECORD_PLAYING)
                                rc().set_record_state(RECORD_PAUSED, true);
                            rc().set_record_cur(cur, true);
                            rc().step_frames(0);
                            return 1;
                        }));
}

int scpi_record_play_start_frames(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::integer, INT_REPLY(rc().get_record_start() + 1),
                        SETTER(return record_apply_start(rc(), i) ? 1 : refuse(c)));
}

int scpi_record_play_end_frames(scpi_context_t* ctx, int op, scpi_value_t* v) {
    return row_skeleton(ctx, op, v, __func__, Param::integer, INT_REPLY(rc().get_record_end()),
                        SETTER(return record_apply_end(rc(), i) ? 1 : refuse(c)));
}

#undef ENUM_REPLY
#undef INT_REPLY
#undef REAL_REPLY
#undef SETTER

// The playback steps take no lock and no parameter of their own (a parameter is reported by
// the parser after they acted).
int scpi_record_play_first(scpi_context_t*, const scpi_cmd_entry_t*) { return record_playback_step(rc(), RecordStep::first), 1; }
int scpi_record_play_last(scpi_context_t*, const scpi_cmd_entry_t*) { return record_playback_step(rc(), RecordStep::last), 1; }
int scpi_record_play_next(scpi_context_t*, const scpi_cmd_entry_t*) { return record_playback_step(rc(), RecordStep::next), 1; }
int scpi_record_play_back(scpi_context_t*, const scpi_cmd_entry_t*) { return record_playback_step(rc(), RecordStep::back), 1; }

template <std::size_t N>
constexpr scpi_cmd_entry_t choice(const char* p, scpi_handler_t h, const scpi_choice_t (&c)[N]) {
    return {p, scpi_dispatch, h, SCPI_FLAG_CHOICE, static_cast<std::uint32_t>(N), c, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t value(const char* p, scpi_handler_t h) {
    return {p, scpi_dispatch, h, SCPI_FLAG_VALUE, 0, nullptr, 0, nullptr, 0};
}
constexpr scpi_cmd_entry_t own(const char* p, scpi_callback_t cb) { return {p, cb, nullptr, 0, 0, nullptr, 0, nullptr, 0}; }

const scpi_cmd_entry_t kTable[] = {
    choice(":RECord:ENABle[?]", scpi_record_enable_set, kSwitch),
    choice(":RECord:FAST[?]", scpi_record_fast_en, kSwitch),
    choice(":RECord:STARt[?]", scpi_record_start, kSwitch),
    scpi_measuring(SCPI_UNIT_SECOND, value(":RECord:INTerval[?]", scpi_record_interval)),
    scpi_measuring(SCPI_QTY_COUNT, value(":RECord:FRAMes[?]", scpi_record_target_frames)),
    choice(":RECord:PROMpt[?]", scpi_record_finish_prompt, kSwitch),
    choice(":RECord:PLAY[?]", scpi_record_play, kSwitch),
    choice(":RECord:PLAY:MODe[?]", scpi_record_play_mode, kPlayMode),
    choice(":RECord:PLAY:DIRection[?]", scpi_record_play_order, kDirection),
    scpi_measuring(SCPI_QTY_COUNT, value(":RECord:PLAY:CURRent[?]", scpi_record_play_current_frames)),
    scpi_measuring(SCPI_UNIT_SECOND, value(":RECord:PLAY:INTerval[?]", scpi_record_play_interval)),
    scpi_measuring(SCPI_QTY_COUNT, value(":RECord:PLAY:STARt[?]", scpi_record_play_start_frames)),
    scpi_measuring(SCPI_QTY_COUNT, value(":RECord:PLAY:STOP[?]", scpi_record_play_end_frames)),
    own(":RECord:PLAY:FIRSt", scpi_record_play_first),
    own(":RECord:PLAY:LAST", scpi_record_play_last),
    own(":RECord:PLAY:NEXT", scpi_record_play_next),
    own(":RECord:PLAY:BACK", scpi_record_play_back),
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void scpi_cmd_record_register() {
    static scpi_cmd_group group(":RECord", kTable);
}
