#pragma once
// The wrapper of one UI toolkit object, base of every UI object of the instrument.
// This header carries the part that setting cells rely on (bound cells, the UI update
// queue, the deferred-destruction list) and stays free of the toolkit header, so that
// the cell library can use it; the toolkit side (attachment, events, geometry) lives in
// kel_obj.cpp and kel_obj_ui.h.
#include "data/sys_param/DataCellBase.h"
#include "base/named_lock.h"

#include <algorithm>
#include <cstdint>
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

class kel_obj;

// The user data of one event callback: a member function called on its receiver.
struct kel_event_record {
    virtual ~kel_event_record() = default;
    virtual void call(kas_event_t* e) = 0;
    virtual bool same(const kel_event_record* other) const = 0;
};

template <class R>
struct kel_event_record_of final : kel_event_record {
    using handler_t = void (R::*)(kas_event_t*);
    kel_event_record_of(R* r, handler_t h) : receiver(r), handler(h) {}
    // A handler naming a virtual function reaches the receiver's override.
    void call(kas_event_t* e) override { (receiver->*handler)(e); }
    bool same(const kel_event_record* other) const override {
        auto* o = dynamic_cast<const kel_event_record_of<R>*>(other);
        return o && o->receiver == receiver && o->handler == handler;
    }
    R* receiver;
    handler_t handler;
};

// Stored as the toolkit object's user data: any toolkit object leads back to its wrapper.
struct kel_obj_backref {
    kel_obj* owner;
    uintptr_t reserved[3];
};

class kel_obj {
public:
    struct update_entry {
        kel_obj* target;
        bool refresh;
    };

    kel_obj() = default;
    // Takes this wrapper's callbacks and back record off a toolkit object that still lives,
    // unbinds from every cell and leaves no queued update or deferred entry behind. Kept
    // inline (as every virtual of this class) so that the cell library, which only sees
    // this header, needs nothing of the UI library at link time: the toolkit side is
    // reached through a hook that the first attachment installs.
    virtual ~kel_obj() {
        if (view_forget_hook())
            view_forget_hook()(this);
        if (detach_hook() && (obj || !records.empty()))
            detach_hook()(this);
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "~kel_obj");
        {
            named_lock lg(kel_obj_list_mtx, "kel_obj_list_mtx", "~kel_obj");
            unbind_all_locked();
        }
        auto& l = deferred_list();
        l.erase(std::remove(l.begin(), l.end(), this), l.end());
        obj = nullptr;
        for (kel_event_record* r : records)
            delete r;
        records.clear();
    }
    kel_obj(const kel_obj&) = delete;
    kel_obj& operator=(const kel_obj&) = delete;

    virtual void on_delete(kas_event_t*) { queue_destroy(); }
    virtual void cb_touch(kas_event_t*) {}
    virtual void on_key(kas_event_t*) {}
    virtual void on_extra(kas_event_t*) {}

    // ---- attachment and events (kel_obj.cpp) ----
    // Attaches o (no effect for null or the object already attached); the DELETE binding
    // is always made, key and pointer bindings on request.
    void set_lv_obj(lv_obj_t* o, bool bind_key, bool bind_touch);
    // The record of (receiver, handler), made once per wrapper and shared by every code.
    template <class R>
    kel_event_record* get_event_record(R* receiver, void (R::*handler)(kas_event_t*)) {
        kel_event_record_of<R> probe(receiver, handler);
        for (kel_event_record* r : records)
            if (r->same(&probe))
                return r;
        auto* r = new kel_event_record_of<R>(receiver, handler);
        records.push_back(r);
        return r;
    }
    // Registers handler of receiver for code on this wrapper's object.
    template <class R>
    void add_event(uint32_t code, R* receiver, void (R::*handler)(kas_event_t*)) {
        add_event_record(code, get_event_record(receiver, handler));
    }
    void add_event_record(uint32_t code, kel_event_record* rec);
    static void event_trampoline(lv_event_t* e);
    // The toolkit's result: LV_RES_OK, or LV_RES_INV when the object was deleted while
    // handling; LV_RES_INV (nothing sent) without object.
    int send_event(uint32_t code, void* param);
    void bind_scroll();

    // ---- cells and updates ----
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
    // Drains the update queue on the UI thread ("mtx_lvgl" held), each target told without
    // "DataCellBase::mtx".
    static void exeListUpdate();
    // Sends "update" to every descendant of o, each child after its own subtree.
    static void refresh_children(lv_obj_t* o);

    // ---- closing and destruction ----
    // Deletes the toolkit object (with its backdrop when it has one); the wrapper itself is
    // destroyed later on the UI thread. Drop the pointer right after.
    void close();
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

    // Takes the first queued update; false when the queue is empty. A target taken out stays
    // valid while the caller holds "mtx_lvgl" (destruction runs under it).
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
    // Called by every destruction, so that a queue of views held outside this layer (the
    // earlier parameters' view queue) never keeps a destroyed one. Null until such a queue
    // exists; it must not take "DataCellBase::mtx" (a destruction may hold it).
    using forget_fn = void (*)(kel_obj*);
    static forget_fn& view_forget_hook() {
        static forget_fn f = nullptr;
        return f;
    }
    static std::size_t deferred_count() {
        named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "deferred_count");
        return deferred_list().size();
    }

    // ---- tree and geometry: nothing (0, false) without an object ----
    int16_t get_x();
    int16_t get_y();
    int16_t get_width();
    int16_t get_height();
    int16_t get_x2();
    int16_t get_y2();
    void get_area(int16_t out[4]);
    // Absolute coordinates into an lv_area_t (x1, y1, x2, y2); zeros without an object.
    template <class Area>
    void get_coords(Area* out) {
        int16_t a[4];
        get_coords_raw(a);
        out->x1 = a[0];
        out->y1 = a[1];
        out->x2 = a[2];
        out->y2 = a[3];
    }
    void get_coords_raw(int16_t out[4]);
    void set_x(int16_t x);
    void set_y(int16_t y);
    void set_pos(int16_t x, int16_t y);
    void set_width(int16_t w);
    void set_height(int16_t h);
    void set_size(int16_t w, int16_t h);
    void center();
    void animate_x(int16_t x, uint32_t time_ms);
    void set_parent(kel_obj* p);
    void move_foreground();
    void move_background();
    uint32_t get_child_count();
    void set_hidden(bool hidden);
    void add_flag(uint32_t f);
    void clear_flag(uint32_t f);
    bool has_flag(uint32_t f);
    bool has_state(uint32_t s);
    void update_layout();
    void refresh_style();
    void set_flex_row();
    void set_flex_column();
    // Wrappers of the parent and of child index (made on demand, as kel_obj_sample::wrap).
    kel_obj* get_parent_obj();
    kel_obj* get_child_obj(int index);

    lv_obj_t* obj = nullptr;
    std::vector<kel_event_record*> records;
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
    using detach_fn = void (*)(kel_obj*);
    static detach_fn& detach_hook() {
        static detach_fn f = nullptr;
        return f;
    }

private:
    friend struct kel_obj_ui_access;
    void scroll_limit(kas_event_t* e);
    void unbind_all_locked() {
        for (DataCellBase* c : cells)
            c->unbind(this);
        cells.clear();
        auto& q = update_queue();
        q.erase(std::remove_if(q.begin(), q.end(),
                               [this](const update_entry& e) { return e.target == this; }),
                q.end());
    }

    kel_obj_backref backref_{this, {0, 0, 0}};
};
