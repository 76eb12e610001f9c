#include "plugins/display/kel_display_model.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

kel_display_model::kel_display_model() {
    for (int i = 0; i < kCount; ++i)
        cells[i] = newDataCellIO<unsigned char>(CELL_STORE_FILE, kDefs[i].name, &values[i], kDefs[i].def, kDefs[i].min,
                                                kDefs[i].max, clamp_to_limits<unsigned char>);
}

kel_display_model::~kel_display_model() {
    for (auto* c : cells)
        delete c;
}
