#include "plugins/record/RecordModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

namespace {
template <typename T, typename D, typename L, typename H>
DataCellIO<T>* cell(int storage, const char* name, T* v, D def, L min, H max) {
    return newDataCellIO<T>(storage, name, v, def, min, max, clamp_to_limits<T>);
}
constexpr int kFile = CELL_STORE_FILE, kVolatile = CELL_STORE_VOLATILE;
constexpr std::uint32_t kU32Max = 4294967295u;
} // namespace

RecordModel::RecordModel()
    : c_record_en(cell<bool>(kVolatile, "RecordEn", &record_en, false, false, true)),
      c_fast_record(cell<bool>(kFile, "FastRecord", &fast_record, false, false, true)),
      c_state(cell<RecordState_t>(kVolatile, "RecordState", &state, RECORD_IDLE, RECORD_IDLE, RECORD_PAUSED)),
      c_max(cell<std::uint32_t>(kVolatile, "RecordMax", &max, 0u, 0u, kU32Max)),
      c_target(cell<std::uint32_t>(kFile, "RecordTarget", &target, 1u, 1u, kU32Max)),
      c_rec(cell<std::uint32_t>(kVolatile, "RecordRec", &rec, 0u, 0u, kU32Max)),
      c_start(cell<std::uint32_t>(kVolatile, "RecordStart", &start, 0u, 0u, kU32Max)),
      c_end(cell<std::uint32_t>(kVolatile, "RecordEnd", &end, 0u, 0u, kU32Max)),
      c_cur(cell<std::uint32_t>(kVolatile, "RecordCur", &cur, 0u, 0u, kU32Max)),
      c_record_interval(cell<double>(kFile, "RecordInterval", &record_interval, 0.0, 0.0, 10000000000.0)),
      c_play_interval(cell<double>(kFile, "PlayInterval", &play_interval, 1.0, 1.0, 10000000000.0)),
      c_play_mode(cell<std::uint8_t>(kFile, "PlayMode", &play_mode, 0, 0, 1)),
      c_play_order(cell<std::uint8_t>(kFile, "PlayOrder", &play_order, 0, 0, 1)),
      c_play_step(cell<std::int32_t>(kFile, "PlayStep", &play_step, 0, -1000000, 1000000)),
      c_end_prompt(cell<bool>(kFile, "EndPrompt", &end_prompt, false, false, true)) {}

RecordModel::~RecordModel() {
    delete c_record_en;
    delete c_fast_record;
    delete c_state;
    delete c_max;
    delete c_target;
    delete c_rec;
    delete c_start;
    delete c_end;
    delete c_cur;
    delete c_record_interval;
    delete c_play_interval;
    delete c_play_mode;
    delete c_play_order;
    delete c_play_step;
    delete c_end_prompt;
}
