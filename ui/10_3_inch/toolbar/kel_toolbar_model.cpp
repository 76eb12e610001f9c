#include "ui/10_3_inch/toolbar/kel_toolbar_model.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstring>

namespace {

bool ids_valid(DataCellBase*, unsigned char* v) {
    for (int i = 0; i < kToolbarSlots; ++i)
        if (v[i] > kEmptySlot)
            return false;
    return true;
}

bool default_ids(DataCellBase*, unsigned char* v) {
    std::memset(v, kEmptySlot, kToolbarSlots);
    for (std::size_t i = 0; i < app_default_list.size(); ++i)
        v[i] = app_default_list[i];
    return true;
}

} // namespace

kel_toolbar_model::kel_toolbar_model() {
    default_ids(nullptr, app_ids);
    app_id = newDataCellArray<unsigned char>(CELL_STORE_FILE, "app_id", sizeof app_ids, app_ids, ids_valid,
                                             default_ids);
    default_app_io = newDataCellIO<unsigned char>(CELL_STORE_FILE, "default_app_io", &notifier, 0, 0, 255,
                                                  clamp_to_limits<unsigned char>);
}

kel_toolbar_model::~kel_toolbar_model() {
    delete app_id;
    delete default_app_io;
}
