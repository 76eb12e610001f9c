#include "kel_obj.h"

kel_obj::~kel_obj() {
    named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "~kel_obj");
    {
        named_lock lg(kel_obj_list_mtx, "kel_obj_list_mtx", "~kel_obj");
        unbind_all_locked();
    }
    auto& l = deferred_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    obj = nullptr;
}

void kel_obj::unbind_all_locked() {
    for (DataCellBase* c : cells)
        c->unbind(this);
    cells.clear();
    auto& q = update_queue();
    q.erase(std::remove_if(q.begin(), q.end(),
                           [this](const update_entry& e) { return e.target == this; }),
            q.end());
}

void kel_obj::unbind_all() {
    named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "unbind_all");
    named_lock lg(kel_obj_list_mtx, "kel_obj_list_mtx", "unbind_all");
    unbind_all_locked();
}

void kel_obj::drain_deferred() {
    named_lock g(DataCellBase::mtx, "DataCellBase::mtx", "drain_deferred");
    auto& l = deferred_list();
    while (!l.empty()) {
        kel_obj* o = l.front();
        l.erase(l.begin());
        delete o;
    }
}
