#include "plugins/navigation/MarkControl.h"

#include "usr_lib/Assistant.h"
#include "core/hardware/DeferredActions.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "plugins/navigation/mark_system.h"

#include <cstring>

struct MarkModel {
    enum Cell { update_flag, list_switch, speed, play_mode, play_status, play_direction, kCount };
    struct Def {
        const char* name;
        std::uint8_t max;
    };
    static constexpr Def kDefs[kCount] = {{"mark_update_flag", 1},   {"mark_list_switch", 1}, {"mark_speed", 2},
                                          {"mark_play_mode", 1},     {"mark_play_status", 1},
                                          {"mark_play_direction", 1}};
    std::uint8_t values[kCount] = {};
    std::uint16_t index = 0;
    DataCellIO<std::uint8_t>* cells[kCount] = {};
    DataCellIO<std::uint16_t>* index_cell = nullptr;

    MarkModel() {
        for (int i = 0; i < kCount; ++i)
            cells[i] = newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, kDefs[i].name, &values[i], 0, 0, kDefs[i].max,
                                                   clamp_to_limits<std::uint8_t>);
        index_cell = newDataCellIO<std::uint16_t>(CELL_STORE_VOLATILE, "mark_index", &index, 0, 0,
                                                  MarkControl::kMaxIndex, clamp_to_limits<std::uint16_t>);
    }
    ~MarkModel() {
        for (auto* c : cells)
            delete c;
        delete index_cell;
    }
    MarkModel(const MarkModel&) = delete;
    MarkModel& operator=(const MarkModel&) = delete;

    DataCellBase* named(const char* name) {
        if (!name)
            return nullptr;
        for (auto* c : cells)
            if (std::strcmp(c->name(), name) == 0)
                return c;
        return std::strcmp(index_cell->name(), name) == 0 ? index_cell : nullptr;
    }
};

MarkControl::MarkControl() = default;
MarkControl::~MarkControl() = default;

void MarkControl::init() {
    MarkSystem::create();
    if (!model_)
        model_ = new MarkModel();
}

std::string mark_time_text(double ps) {
    Assistant a;
    constexpr short kUnitSecond = 1, kMultiplePico = 0;
    a.set_value(ps, kUnitSecond, kMultiplePico);
    char buf[20] = {};
    a.LogicValueToStr(buf, sizeof buf, 3, 6, true);
    return buf;
}

std::vector<mark_row> MarkControl::get_rows() const {
    std::lock_guard<std::mutex> lk(rows_mtx_);
    return rows_;
}

std::string MarkControl::get_row_text(std::size_t row, int column) const {
    std::lock_guard<std::mutex> lk(rows_mtx_);
    if (row >= rows_.size())
        return {};
    if (column == 0)
        return rows_[row].index;
    if (column == 1)
        return rows_[row].time;
    return {};
}

void MarkControl::refresh_rows() {
    MarkSystem* s = MarkSystem::instance();
    const std::vector<double> times = s ? s->get_times() : std::vector<double>{};
    std::vector<mark_row> rows;
    rows.reserve(times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        rows.push_back({std::to_string(i + 1), mark_time_text(times[i])});
    std::lock_guard<std::mutex> lk(rows_mtx_);
    rows_ = std::move(rows);
}

void MarkControl::set_mark_index(int value, bool notify) {
    if (!model_ || value == static_cast<int>(model_->index_cell->get()))
        return;
    const int v = value < 0 ? 0 : value;
    model_->index_cell->set(static_cast<std::uint16_t>(v > kMaxIndex ? kMaxIndex : v), notify);
    if (MarkSystem* s = MarkSystem::instance())
        s->goto_mark(v - 1);
}

void MarkControl::set_mark_play_status(bool on, bool notify) {
    if (MarkSystem* s = MarkSystem::instance()) {
        if (on)
            s->start_play();
        else
            s->stop_play();
    }
    if (model_)
        model_->cells[MarkModel::play_status]->set(on ? 1 : 0, notify);
}

#define OSC_MARK_CELL(name, cell)                                                                                      \
    std::uint8_t MarkControl::get_##name() { return model_ ? model_->cells[MarkModel::cell]->get() : 0; }
OSC_MARK_CELL(mark_update_flag, update_flag)
OSC_MARK_CELL(mark_list_switch, list_switch)
OSC_MARK_CELL(mark_speed, speed)
OSC_MARK_CELL(mark_play_mode, play_mode)
OSC_MARK_CELL(mark_play_direction, play_direction)
OSC_MARK_CELL(mark_play_status, play_status)
#undef OSC_MARK_CELL
#define OSC_MARK_SET(name, cell)                                                                                       \
    void MarkControl::set_##name(std::uint8_t v, bool notify) {                                                        \
        if (model_)                                                                                                    \
            model_->cells[MarkModel::cell]->set(v, notify);                                                            \
    }
OSC_MARK_SET(mark_update_flag, update_flag)
OSC_MARK_SET(mark_list_switch, list_switch)
OSC_MARK_SET(mark_speed, speed)
OSC_MARK_SET(mark_play_mode, play_mode)
OSC_MARK_SET(mark_play_direction, play_direction)
#undef OSC_MARK_SET

void MarkControl::reset_settings(bool notify) {
    if (!model_)
        return;
    for (int i = 0; i < MarkModel::kCount; ++i)
        if (i != MarkModel::update_flag)
            model_->cells[i]->load_default(notify);
}

std::uint16_t MarkControl::get_mark_index() { return model_ ? model_->index_cell->get() : 0; }

int MarkControl::bind(const char* cell, kel_obj* o) {
    DataCellBase* c = model_ ? model_->named(cell) : nullptr;
    return c ? c->bind(o) : -1;
}

int MarkControl::unbind(const char* cell, kel_obj* o) {
    DataCellBase* c = model_ ? model_->named(cell) : nullptr;
    return c ? c->unbind(o) : -1;
}

// ---- entry points ------------------------------------------------------------------------------

namespace {
// The list and the timebase moves belong to the acquisition thread: the UI thread (which holds
// "mtx_lvgl") hands the change over instead of taking "mtxMainThread".
void post_mark(void (MarkSystem::*op)(), const char* name) {
    post_deferred_action(
        [op] {
            if (MarkSystem* s = MarkSystem::instance())
                (s->*op)();
        },
        name);
}
} // namespace

void mark_add(void*) { post_mark(&MarkSystem::add, "mark_add"); }
void mark_delete(void*) { post_mark(&MarkSystem::erase_at_position, "mark_delete"); }
void mark_clear(void*) { post_mark(&MarkSystem::clear, "mark_clear"); }
void mark_prev(void*) { post_mark(&MarkSystem::goto_prev, "mark_prev"); }
void mark_next(void*) { post_mark(&MarkSystem::goto_next, "mark_next"); }
void mark_last(void*) { post_mark(&MarkSystem::goto_last, "mark_last"); }
void mark_first(void*) { post_mark(&MarkSystem::goto_first, "mark_first"); }
void mark_goto(int index) {
    post_deferred_action(
        [index] {
            if (MarkSystem* s = MarkSystem::instance())
                s->goto_mark(index);
        },
        "mark_goto");
}
int mark_count(void*) {
    MarkSystem* s = MarkSystem::instance();
    return s ? static_cast<int>(s->size()) : 0;
}

void clear_marks() {
    MarkControl& c = MarkControl::instance();
    c.set_mark_play_status(false, true);  // the play task goes with the status
    c.reset_settings(true);
    // Last, so the list's update signal is the one left raised for the mark list window.
    if (MarkSystem* s = MarkSystem::instance())
        s->clear();
    c.refresh_rows();
}
