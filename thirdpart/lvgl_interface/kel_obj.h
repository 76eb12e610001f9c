#pragma once
// The wrapper of one UI toolkit object, base of every UI object of the instrument.
// This header carries the part that setting cells rely on (bound cells, the UI update
// queue, the deferred-destruction list) and stays free of the toolkit header, so that
// the cell library can use it; the toolkit side (attachment, events, geometry) builds
// on it.
#include "DataCellBase.h"
#include "named_lock.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;
struct _lv_event_t;
typedef struct _lv_event_t lv_event_t;
typedef lv_event_t kas_event_t;

// Guards every wrapper's list of bound cells; taken after "DataCellBase::mtx".
inline std::mutex kel_obj_list_mtx;

class kel_obj {
public:
    struct update_entry {
        kel_obj* target;
        bool refresh;
    };

    kel_obj() = default;
    virtual ~kel_obj();
    kel_obj(const kel_obj&) = delete;
    kel_obj& operator=(const kel_obj&) = delete;

    virtual void on_delete(kas_event_t*) { queue_destroy(); }
    virtual void cb_touch(kas_event_t*) {}
    virtual void on_key(kas_event_t*) {}
    virtual void on_extra(kas_event_t*) {}

    // A cell's bind made this object one of its observers.
    void add_bound_cell(DataCellBase* cell) {
        if (!cell)
            return;
        named_lock g(kel_obj_list_mtx, "kel_obj_list_mtx", "add_bound_cell");
        if (std::find(cells.begin(), cells.end(), cell) == cells.end())
            cells.push_back(cell);
    }
    // A cell that goes away forgets this object and tells it.
    void remove_bound_cell(DataCellBase* cell) {
        named_lock g(kel_obj_list_mtx, "kel_obj_list_mtx", "remove_bound_cell");
        cells.erase(std::remove(cells.begin(), cells.end(), cell), cells.end());
    }
    // Unbinds from every bound cell and drops this object's queued updates.
    void unbind_all();

    // Queues {this, refresh} for the UI thread; nothing without a toolkit object.
    void send_update(bool refresh) {
        if (!obj)
            return;
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "send_update");
        update_queue().push_back({this, refresh});
    }

    // Puts this object on the deferred-destruction list (once).
    void queue_destroy() {
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "queue_destroy");
        auto& l = deferred_list();
        if (std::find(l.begin(), l.end(), this) == l.end())
            l.push_back(this);
    }
    bool is_pending_destroy() const {
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "is_pending_destroy");
        const auto& l = deferred_list();
        return std::find(l.begin(), l.end(), this) != l.end();
    }
    // Destroys every object of the deferred list (UI thread).
    static void drain_deferred();

    // Takes the first queued update; false when the queue is empty. The caller holds
    // "DataCellBase::mtx" for the whole drain, so a target stays valid while it runs.
    static bool pop_update(update_entry* out) {
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "pop_update");
        auto& q = update_queue();
        if (q.empty())
            return false;
        *out = q.front();
        q.pop_front();
        return true;
    }
    static std::size_t queued_updates() {
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "queued_updates");
        return update_queue().size();
    }

    lv_obj_t* obj = nullptr;
    std::vector<DataCellBase*> cells;

protected:
    // Both guarded by "DataCellBase::mtx".
    static std::deque<update_entry>& update_queue() {
        static std::deque<update_entry> q;
        return q;
    }
    static std::vector<kel_obj*>& deferred_list() {
        static std::vector<kel_obj*> l;
        return l;
    }

private:
    void unbind_all_locked();
};
