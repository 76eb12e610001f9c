#include "kel_obj.h"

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
