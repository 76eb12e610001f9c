#pragma once
// The record's answers stacked on the acquisition core's, timebase and vertical links
// (core_init installs them): the record state and its run-request reset, the read-path hook,
// the playback answers and pacing, and the guard that refuses setters while recording.
#include <cstdint>

#include "core/acquire/AcqEngineLinks.h"

int record_state_now();
void record_reset_on_run();
void record_after_read();
bool record_frame_due();
RecordPlayback record_playback_now();
void record_set_cur(int frame);
void record_set_state(int state);
void record_arm_next_frame(double interval_ns);
bool record_guard();

template <class Base>
class WithRecordAcqLinks : public Base {
public:
    int record_state() override { return record_state_now(); }
    void reset_record_on_run() override {
        Base::reset_record_on_run();
        record_reset_on_run();
    }
    void record_handler() override {
        Base::record_handler();
        record_after_read();
    }
    bool record_frame_due() override { return ::record_frame_due() || Base::record_frame_due(); }
};

template <class Base>
class WithRecordEngineLinks : public Base {
public:
    RecordPlayback record_playback() override { return record_playback_now(); }
    void set_record_cur(int frame) override { record_set_cur(frame); }
    void set_record_state(int state) override { record_set_state(state); }
    void arm_next_frame(double interval_ns) override { record_arm_next_frame(interval_ns); }
};

// Timebase and vertical setters ask the same guard.
template <class Base>
class WithRecordGuardLinks : public Base {
public:
    bool check_record_running() override { return record_guard() || Base::check_record_running(); }
};
