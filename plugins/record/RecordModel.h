#pragma once
// The fifteen cells of the waveform record, in creation order. "RecordEn", "RecordState",
// "RecordMax", "RecordRec", "RecordStart", "RecordEnd" and "RecordCur" are not kept: every
// start-up begins with the record function off and nothing recorded.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

enum RecordState_t : std::uint8_t {
    RECORD_IDLE = 0,
    RECORD_RECORDING = 1,
    RECORD_RECORDED = 2,
    RECORD_PLAYING = 3,
    RECORD_PAUSED = 4,
};

struct RecordModel {
    RecordModel();
    ~RecordModel();
    RecordModel(const RecordModel&) = delete;
    RecordModel& operator=(const RecordModel&) = delete;

    bool record_en = false;
    bool fast_record = false;
    RecordState_t state = RECORD_IDLE;
    std::uint32_t max = 0;
    std::uint32_t target = 1;
    std::uint32_t rec = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t cur = 0;
    double record_interval = 0;  // ns
    double play_interval = 1;    // ns
    std::uint8_t play_mode = 0;
    std::uint8_t play_order = 0;
    std::int32_t play_step = 0;
    bool end_prompt = false;

    DataCellIO<bool>* c_record_en;
    DataCellIO<bool>* c_fast_record;
    DataCellIO<RecordState_t>* c_state;
    DataCellIO<std::uint32_t>* c_max;
    DataCellIO<std::uint32_t>* c_target;
    DataCellIO<std::uint32_t>* c_rec;
    DataCellIO<std::uint32_t>* c_start;
    DataCellIO<std::uint32_t>* c_end;
    DataCellIO<std::uint32_t>* c_cur;
    DataCellIO<double>* c_record_interval;
    DataCellIO<double>* c_play_interval;
    DataCellIO<std::uint8_t>* c_play_mode;
    DataCellIO<std::uint8_t>* c_play_order;
    DataCellIO<std::int32_t>* c_play_step;
    DataCellIO<bool>* c_end_prompt;
};
