#include "core/horizontal/XModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <cstdio>

namespace {

std::string cell_name(const char* pattern, int id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, id);
    return buf;
}

} // namespace

XModel::XModel(const char* name, int id) : name_(name), id_(static_cast<std::int16_t>(id)) {
    main_.tag = "M";
    zoom_.tag = "Z";
    create_cells(main_cells_, main_, "M", 1e16);
    create_cells(zoom_cells_, zoom_, "Z", 1e11);
}

XModel::~XModel() {
    for (XRecordCells* c : {&main_cells_, &zoom_cells_}) {
        delete c->scale;
        delete c->fine;
        delete c->time;
        delete c->depth;
        delete c->fine_tuning;
    }
}

void XModel::create_cells(XRecordCells& c, XTimebaseRecord& r, const char* tag, double depth_limit) {
    const int storage = id_ <= 3 ? CELL_STORE_EEPROM : CELL_STORE_VOLATILE;
    const std::string prefix = std::string("[%d]") + tag + "_";
    const auto lim = static_cast<std::int64_t>(depth_limit);
    c.scale = newDataCellIO<signed char>(storage, cell_name((prefix + "xScale").c_str(), id_).c_str(),
                                         &r.scale_index, 18, 10, 45, clamp_to_limits<signed char>);
    c.fine = newDataCellIO<short>(storage, cell_name((prefix + "xScaleFine").c_str(), id_).c_str(),
                                  &r.fine, 0, -10000, 10000, clamp_to_limits<short>);
    c.time = newDataCellIO<double>(storage, cell_name((prefix + "xTime").c_str(), id_).c_str(),
                                   &r.time, 0.0, -7e15, 7e15, clamp_to_limits<double>);
    c.depth = newDataCellIO<std::int64_t>(storage, cell_name((prefix + "xDepth").c_str(), id_).c_str(),
                                       &r.depth, std::int64_t{500}, -lim, lim,
                                       clamp_to_limits<std::int64_t>);
    c.fine_tuning = newDataCellIO<bool>(storage, cell_name((prefix + "fineTuning").c_str(), id_).c_str(),
                                        &r.fine_tuning, false, false, true, clamp_to_limits<bool>);
}
