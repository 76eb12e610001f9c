#include "core/measure/kel_meas_control.h"

#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "core/measure/meas_control_links.h"
#include "core/measure/meas_engine.h"
#include "meas_lib/meas_lib.h"
#include "base/named_lock.h"

#include <algorithm>

#define MEAS_ENGINE_LOCK(site) named_lock<std::mutex> engine_lock(meas_engine_mutex(), kMeasEngineMutexName, site)

namespace {

constexpr int kPromptParamFull = 58;  // "MSG_WARNING_PARAM_FULL"

bool is_power_item(std::uint8_t item) { return item >= MEAS_MEAS_ITEM_COUNT && item < MEAS_ITEM_COUNT; }

// items 0..55 match on all three bytes, items 56..83 on the item alone.
bool matches(const stMeasureCustomParam& p, std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    if (item >= MEAS_ITEM_COUNT || p.item != item)
        return false;
    return is_power_item(item) || (p.src1 == src1 && p.src2 == src2);
}

} // namespace

MeasMathLinks& meas_math_links() {
    static auto* l = new MeasMathLinks();
    return *l;
}

MeasCursorLinks& meas_cursor_links() {
    static auto* l = new MeasCursorLinks();
    return *l;
}

MeasPowerLinks& meas_power_links() {
    static auto* l = new MeasPowerLinks();
    return *l;
}

stMeasureCustomParam::stMeasureCustomParam(std::uint8_t item_, std::uint8_t src1_, std::uint8_t src2_,
                                           bool integer, int limit)
    : item(item_), src1(src1_), src2(src2_), statistics(4, 5, integer) {
    statistics.set_limit(limit);
}

kel_meas_control::kel_meas_control() {
    for (int i = 0; i < MEAS_SNAPSHOT_COUNT; ++i)
        snapshots_[i] = {static_cast<std::uint8_t>(i), 0, 0};
}

// The cells stay: they are registered for the life of the process, and other threads (the
// settings save, observers) may reach them until the very end.
kel_meas_control::~kel_meas_control() { (void)model_.release(); }

void kel_meas_control::init() {
    if (model_)
        return;
    model_.reset(new MeasModel());
    reset_snapshot_list();
    clear_statistics();
    clear_trend();
}

// ---- Cell accessors ----------------------------------------------------------------------------

#define MEAS_DEFINE_READ(name, T)                                                                  \
    T kel_meas_control::get_##name() { return static_cast<T>(model_->name->get()); }              \
    void kel_meas_control::bind_##name(kel_obj* o) { model_->name->bind(o); }                      \
    void kel_meas_control::unbind_##name(kel_obj* o) { model_->name->unbind(o); }
#define MEAS_DEFINE_PLAIN(name, T)                                                                 \
    MEAS_DEFINE_READ(name, T)                                                                      \
    void kel_meas_control::set_##name(T value, bool notify) { model_->name->set(value, notify); }
MEAS_PLAIN_CELLS(MEAS_DEFINE_PLAIN)
MEAS_READ_CELLS(MEAS_DEFINE_READ)
#undef MEAS_DEFINE_PLAIN
#undef MEAS_DEFINE_READ

void kel_meas_control::set_threshold_src(std::uint8_t src, bool notify) {
    if (src < MEAS_THRESHOLD_SOURCES)
        model_->threshold_src->set(src, notify);
}

// ---- Displayed items ---------------------------------------------------------------------------

int kel_meas_control::statistics_limit() {
    return get_stati_unlimit() ? MEAS_STATISTICS_UNLIMITED : get_stati_max_count();
}

std::shared_ptr<stMeasureCustomParam> kel_meas_control::new_item(std::uint8_t item, std::uint8_t src1,
                                                                 std::uint8_t src2) {
    const bool integer = (meas_item_table[item].flags & MEAS_ITEM_COUNT_VALUE) != 0;
    return std::make_shared<stMeasureCustomParam>(item, src1, src2, integer, statistics_limit());
}

MeasItemList kel_meas_control::get_item_list() {
    MEAS_ENGINE_LOCK("get_item_list");
    return items_;
}

bool kel_meas_control::copy_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, stMeasureCustomParam* out) {
    if (!out)
        return false;
    MEAS_ENGINE_LOCK("copy_item");
    const int i = find_item_locked(item, src1, src2);
    if (i < 0)
        return false;
    *out = *items_[i];
    return true;
}

int kel_meas_control::find_item_locked(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (matches(*items_[i], item, src1, src2))
            return static_cast<int>(i);
    return -1;
}

bool kel_meas_control::is_item_in_list(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    MEAS_ENGINE_LOCK("is_item_in_list");
    return find_item_locked(item, src1, src2) >= 0;
}

bool kel_meas_control::has_free_tiles(int n) {
    int used = 0;
    {
        // The displayed list, not "custom_count": right after a settings load the cell still
        // holds the stored count while the list is being rebuilt.
        MEAS_ENGINE_LOCK("has_free_tiles");
        used = static_cast<int>(items_.size());
    }
    const MeasEngineLinks& e = meas_engine_links();
    used += e.counter.open_num ? e.counter.open_num() : 0;
    used += e.dvm.open_num ? e.dvm.open_num() : 0;
    if (n + used <= MEAS_MAX_TILES)
        return true;
    show_prompt(kPromptParamFull, 2, PROMPT_LEVEL_AUTO, 5);
    return false;
}

bool kel_meas_control::power_item_sources(std::uint8_t item, std::uint8_t* src1, std::uint8_t* src2) {
    const auto& links = meas_power_links();
    MeasPowerSources s{};
    if (!links.power_sources || !links.power_sources(&s))
        return false;
    const std::uint8_t V = s.in_voltage, I = s.in_current, Vo = s.out_voltage;
    std::uint8_t a = V, b = V;
    if (item <= 58) {
        a = V, b = V;
    } else if (item <= 61) {
        a = I, b = I;
    } else if (item <= 66) {
        a = V, b = I;
    } else if (item == 67) {
        a = I, b = I;
    } else if (item <= 77) {
        a = V, b = I;
    } else if (item == 78) {
        a = V, b = V;
    } else if (item == 79) {
        a = I, b = I;
    } else if (item <= 81) {
        const bool current = links.power_ripple_source && links.power_ripple_source() == 1;
        a = b = current ? I : V;
    } else {
        a = V, b = Vo;
    }
    *src1 = a;
    *src2 = b;
    return true;
}

void kel_meas_control::add_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    if (!has_free_tiles(1))
        return;
    if (item >= MEAS_ITEM_COUNT)
        return;
    // Without a power analysis there is no source set to place its item on.
    if (is_power_item(item) && !power_item_sources(item, &src1, &src2))
        return;
    if (src1 >= MEAS_SOURCE_COUNT || src2 >= MEAS_SOURCE_COUNT)
        return;
    auto record = new_item(item, src1, src2);
    auto action = std::make_shared<stMeasureCustomAction>(stMeasureCustomAction{1, item, src1, src2});
    {
        MEAS_ENGINE_LOCK("add_item");
        items_.push_back(std::move(record));
        actions_.push_back(std::move(action));
    }
    sync_control_custom_to_model();
    if (item < MEAS_MEAS_ITEM_COUNT)
        set_indicator(item, src1, src2, true);
}

void kel_meas_control::remove_item(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    {
        MEAS_ENGINE_LOCK("remove_item");
        const int i = find_item_locked(item, src1, src2);
        if (i >= 0) {
            const stMeasureCustomParam& p = *items_[i];
            actions_.push_back(
                std::make_shared<stMeasureCustomAction>(stMeasureCustomAction{0, p.item, p.src1, p.src2}));
            items_.erase(items_.begin() + i);
        }
    }
    sync_control_custom_to_model();
    update_indicator();
}

void kel_meas_control::remove_items_of_kind(int kind) {
    if (kind != 2 && kind != 3)
        return;
    {
        MEAS_ENGINE_LOCK("remove_items_of_kind");
        for (auto it = items_.begin(); it != items_.end();) {
            const bool power = is_power_item((*it)->item);
            if ((kind == 3) == power) {
                const stMeasureCustomParam& p = **it;
                actions_.push_back(
                    std::make_shared<stMeasureCustomAction>(stMeasureCustomAction{0, p.item, p.src1, p.src2}));
                it = items_.erase(it);
            } else {
                ++it;
            }
        }
    }
    sync_control_custom_to_model();
}

void kel_meas_control::clear_items() {
    {
        MEAS_ENGINE_LOCK("clear_items");
        items_.clear();
    }
    sync_control_custom_to_model();
    update_indicator();
}

MeasActionList kel_meas_control::take_actions() {
    MEAS_ENGINE_LOCK("take_actions");
    return actions_;
}

void kel_meas_control::clear_actions() {
    MEAS_ENGINE_LOCK("clear_actions");
    actions_.clear();
}

void kel_meas_control::clear_actions(const MeasActionList& taken) {
    MEAS_ENGINE_LOCK("clear_actions");
    // Another thread may have queued more since the copy: only the copied entries go.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const std::shared_ptr<stMeasureCustomAction>& a) {
                                      return std::find(taken.begin(), taken.end(), a) != taken.end();
                                  }),
                   actions_.end());
}

void kel_meas_control::sync_control_custom_to_model() {
    std::uint8_t triples[MEAS_CUSTOM_SLOTS][3];
    int count = 0;
    {
        MEAS_ENGINE_LOCK("sync_control_custom_to_model");
        for (const auto& p : items_) {
            if (count == MEAS_CUSTOM_SLOTS)
                break;
            triples[count][0] = p->item;
            triples[count][1] = p->src1;
            triples[count][2] = p->src2;
            ++count;
        }
    }
    for (int i = 0; i < MEAS_CUSTOM_SLOTS; ++i) {
        const bool used = i < count;
        model_->custom_param_index[i]->set(used ? triples[i][0] : MEAS_NO_ITEM, false);
        model_->custom_src1[i]->set(used ? triples[i][1] : 0, false);
        model_->custom_src2[i]->set(used ? triples[i][2] : 0, false);
    }
    model_->custom_count->set(static_cast<std::uint8_t>(count), true);
}

bool kel_meas_control::sync_model_custom_to_control() {
    struct Triple {
        std::uint8_t item, src1, src2;
    };
    std::vector<Triple> collected;
    const int count = get_custom_count();
    for (int i = 0; i < count; ++i) {
        const Triple t{model_->custom_param_index[i]->get(), model_->custom_src1[i]->get(),
                       model_->custom_src2[i]->get()};
        bool skip = t.item >= MEAS_ITEM_COUNT || t.src1 >= MEAS_SOURCE_COUNT || t.src2 >= MEAS_SOURCE_COUNT ||
                    is_item_in_list(t.item, t.src1, t.src2);
        // A triple repeated inside the cells would otherwise be listed twice: compare it with
        // the ones already collected, the way the list itself would match it.
        for (std::size_t k = 0; !skip && k < collected.size(); ++k) {
            const Triple& c = collected[k];
            skip = c.item == t.item && (is_power_item(t.item) || (c.src1 == t.src1 && c.src2 == t.src2));
        }
        if (skip) {
            ERROR_PRINT("sync_model_custom_to_control\n");
            ERROR_PRINT("i = %d, id = %d, src1 = %d, src2 = %d\n", i, t.item, t.src1, t.src2);
            continue;
        }
        collected.push_back(t);
    }
    for (const Triple& t : collected)
        add_item(t.item, t.src1, t.src2);
    return true;
}

void kel_meas_control::check_custom_param() {
    if (get_snap_is_on() && get_meas_is_on()) {
        set_snap_is_on(false, true);
        model_->meas_is_on->set(false, true);
        ERROR_PRINT("check_custom_param\n");
        ERROR_PRINT("snap_is_on and meas_is_on\n");
    }
    sync_model_custom_to_control();
    // Power items are never restored from settings: the power analysis adds its own.
    remove_items_of_kind(3);
}

void kel_meas_control::reapply_items() {
    sync_control_custom_to_model();
    update_indicator();
}

// ---- Display switches and snapshot list --------------------------------------------------------

void kel_meas_control::set_meas_is_on(bool on, bool notify) {
    if (on) {
        // The area switched on ends the snapshot; switched off (its window going as the
        // snapshot took its place) it stays what the snapshot stands in for.
        snap_replaced_area_ = false;
        reset_snapshot_list();
        model_->snap_is_on->set(false, true);
    }
    model_->meas_is_on->set(on, notify);
}

void kel_meas_control::set_snap_is_on(bool on, bool notify) {
    reset_snapshot_list();
    if (on) {
        if (!get_snap_is_on())
            snap_replaced_area_ = get_meas_is_on();
        model_->meas_is_on->set(false, true);
    } else {
        snap_replaced_area_ = false;
    }
    model_->snap_is_on->set(on, notify);
}

void kel_meas_control::close_snapshot(bool notify) {
    const bool area_back = snap_replaced_area_.exchange(false);
    set_snap_is_on(false, notify);
    if (area_back)
        set_meas_is_on(true, notify);
}

void kel_meas_control::set_snap_src(std::uint8_t src, bool notify) {
    reset_snapshot_list();
    model_->snap_src->set(src, notify);
}

void kel_meas_control::reset_snapshot_list() {
    MEAS_ENGINE_LOCK("reset_snapshot_list");
    for (int i = 0; i < MEAS_SNAPSHOT_COUNT; ++i)
        snapshots_[i] = {static_cast<std::uint8_t>(i), 0, 0};
}

std::vector<MeasSnapshotEntry> kel_meas_control::get_snapshot_list() {
    MEAS_ENGINE_LOCK("get_snapshot_list");
    return std::vector<MeasSnapshotEntry>(snapshots_, snapshots_ + MEAS_SNAPSHOT_COUNT);
}

// ---- Statistics --------------------------------------------------------------------------------

void kel_meas_control::set_disp_count_zero() { model_->disp_count->set(0, true); }

void kel_meas_control::clear_statistics() {
    {
        MEAS_ENGINE_LOCK("clear_statistics");
        for (auto& p : items_)
            p->statistics.clear();
    }
    set_disp_count_zero();
}

void kel_meas_control::clear_item_statistics(std::uint8_t item, std::uint8_t src1, std::uint8_t src2) {
    {
        MEAS_ENGINE_LOCK("clear_item_statistics");
        const int i = find_item_locked(item, src1, src2);
        if (i >= 0)
            items_[i]->statistics.clear();
    }
    set_disp_count_zero();
}

void kel_meas_control::apply_statistics_limit(int limit) {
    {
        MEAS_ENGINE_LOCK("apply_statistics_limit");
        // A limited window gets back its reserved room (an unlimited one that grew gives its
        // memory back).
        for (auto& p : items_)
            p->statistics.set_limit(limit);
    }
    set_disp_count_zero();
}

void kel_meas_control::apply_limit_to_all(int limit) {
    apply_statistics_limit(limit);
    const MeasEngineLinks& e = meas_engine_links();
    if (e.dvm.set_statistics_limit)
        e.dvm.set_statistics_limit(limit);
    if (e.counter.set_statistics_limit)
        e.counter.set_statistics_limit(limit);
}

void kel_meas_control::set_stati_unlimit(bool on, bool notify) {
    model_->stati_unlimit->set(on, notify);
    apply_limit_to_all(statistics_limit());
}

void kel_meas_control::reapply_stati_unlimit() { set_stati_unlimit(get_stati_unlimit(), true); }

void kel_meas_control::set_stati_max_count(std::uint16_t count, bool notify) {
    count = std::clamp<std::uint16_t>(count, 10, 10000);
    model_->stati_max_count->set(count, notify);
    // Every statistic restarts; while "stati_unlimit" is on the window stays unlimited, as the
    // setting still reads.
    apply_limit_to_all(statistics_limit());
}

void kel_meas_control::set_stati_is_on(bool on, bool notify) {
    clear_statistics();
    const MeasEngineLinks& e = meas_engine_links();
    if (e.dvm.clear_statistics)
        e.dvm.clear_statistics();
    if (e.counter.clear_statistics)
        e.counter.clear_statistics();
    model_->stati_is_on->set(on, notify);
}

// ---- Gate and indicator ------------------------------------------------------------------------

void kel_meas_control::set_meas_area(std::uint8_t area, bool notify) {
    model_->meas_area->set(area, notify);
    if (get_meas_area() == 1) {
        const auto& set_type = meas_cursor_links().cursor_set_type;
        if (set_type)
            set_type(0, true);
    }
}

void kel_meas_control::set_indicator(std::uint8_t item, std::uint8_t src1, std::uint8_t src2, bool notify) {
    model_->indicator_src1->set(src1, false);
    model_->indicator_src2->set(src2, false);
    model_->indicator_param_index->set(item, notify);
    const auto& take = meas_engine_links().indicator.set_item;
    if (take)
        take(item, src1, src2);
}

void kel_meas_control::update_indicator() {
    std::uint8_t item = MEAS_NO_INDICATOR, src1 = 0, src2 = 0;
    {
        MEAS_ENGINE_LOCK("update_indicator");
        for (const auto& p : items_) {
            if (p->item < MEAS_MEAS_ITEM_COUNT) {
                item = p->item;
                src1 = p->src1;
                src2 = p->src2;
                break;
            }
        }
    }
    set_indicator(item, src1, src2, true);
}

// ---- Item and source facts ---------------------------------------------------------------------

bool kel_meas_control::is_digital_source(std::uint8_t src) {
    return src < MEAS_SOURCE_COUNT && src >= MEAS_FIRST_DIGITAL;
}

bool kel_meas_control::is_digital_capable_item(std::uint8_t item) {
    switch (item) {
    case 23: case 24: case 27: case 28: case 29: case 30: case 31: case 32:
        return true;
    default:
        return item >= 44 && item <= 55;
    }
}

std::uint8_t kel_meas_control::get_power_item_group(std::uint8_t item) {
    if (item >= 56 && item <= 66)
        return 0;
    if (item == 67)
        return 2;
    if (item == 68)
        return 3;
    if (item >= 69 && item <= 77)
        return 4;
    if (item >= 78 && item <= 79)
        return 5;
    if (item >= 80 && item <= 81)
        return 8;
    if (item >= 82 && item <= 83)
        return 9;
    return 10;
}

MeasSourceState kel_meas_control::get_source_state(std::uint8_t src) {
    if (is_digital_source(src))
        return {true, true};
    if (src >= 4 && src <= 7) {
        const auto& type = meas_math_links().math_type;
        return {!(type && type(src) == 2), false};
    }
    return {true, false};
}
