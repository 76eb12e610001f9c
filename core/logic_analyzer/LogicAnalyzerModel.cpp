#include "core/logic_analyzer/LogicAnalyzerModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstring>

namespace {

std::string name_of(const char* format, int a, int b = 0) {
    char name[64];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

std::uint8_t default_group(int c) { return c < 16 ? static_cast<std::uint8_t>(1u << (c / 4)) : 8; }
std::uint8_t default_bus_mask(int c) { return static_cast<std::uint8_t>(1u << (c / 8)); }

} // namespace

LogicAnalyzerModel::LogicAnalyzerModel(int number) : number_(number) {
    for (int c = 0; c < LA_CHANNEL_ROWS; ++c) {
        ChannelCells& k = channels_[c];
        ChannelValues& v = channel_values_[c];
        k.label = keep(newDataCellArray<char>(CELL_STORE_FILE, name_of("LA<%d>_CH<%d>_LABEL", number, c).c_str(),
                                              LA_LABEL_BYTES, v.label, accept_any<char>, nullptr, false, false));
        k.channel_active = keep(newDataCellIO<std::uint8_t>(CELL_STORE_EEPROM, name_of("LA<%d>_CH<%d>_ACTIVE", number, c).c_str(),
                                                            &v.channel_active, 0, 0, 1, clamp_to_limits<std::uint8_t>));
        k.channel_position = keep(newDataCellIO<std::uint8_t>(
            CELL_STORE_EEPROM, name_of("LA<%d>_CH<%d>_POSITION", number, c).c_str(), &v.channel_position, c, 0, 17,
            clamp_to_limits<std::uint8_t>));
        k.channel_group_id = keep(newDataCellIO<std::uint8_t>(
            CELL_STORE_EEPROM, name_of("LA<%d>_CH<%d>_GROUP_ID", number, c).c_str(), &v.channel_group_id,
            default_group(c), 0, 15, clamp_to_limits<std::uint8_t>));
        // The bus rows' default mask 4 lies above the range on purpose: it reads back as the
        // default, a member of neither bus.
        v.channel_bus_id = default_bus_mask(c);
        k.channel_bus_id = keep(new DataCellIO<std::uint8_t>(
            CELL_STORE_EEPROM, name_of("LA<%d>_CH<%d>_BUS_ID", number, c).c_str(), &v.channel_bus_id,
            sizeof(std::uint8_t), clamp_to_limits<std::uint8_t>, nullptr, default_bus_mask(c), 0, 3, false, true));
    }
    for (int b = 0; b < LA_BUS_COUNT; ++b) {
        BusCells& k = buses_[b];
        BusValues& v = bus_values_[b];
        const int defaults[] = {0, 0, 0, 0, 8, b, 0, 1, 5};
        int i = 0;
#define LA_NEW_BUS(id, name, T, mn, mx)                                                          \
    k.id = keep(newDataCellIO<T>(CELL_STORE_EEPROM, name_of(name, number, b).c_str(), &v.id,     \
                                 static_cast<T>(defaults[i++]), mn, mx, clamp_to_limits<T>));
        LA_BUS_SCALARS(LA_NEW_BUS)
#undef LA_NEW_BUS
    }
    AnalyzerValues& v = analyzer_values_;
    analyzer_.group_active = keep(newDataCellArray<std::uint8_t>(
        CELL_STORE_FILE, name_of("LA<%d>_GROUP_ACTIVE", number).c_str(), LA_GROUP_COUNT, v.group_active, nullptr, nullptr));
#define LA_NEW_A(id, name, T, mn, mx, def)                                                       \
    analyzer_.id = keep(newDataCellIO<T>(CELL_STORE_EEPROM, name_of(name, number).c_str(), &v.id, def, mn, mx,  \
                                         clamp_to_limits<T>));
    LA_ANALYZER_SCALARS(LA_NEW_A)
#undef LA_NEW_A
    analyzer_.add_label = keep(newDataCellArray<char>(CELL_STORE_FILE, "ADD_LABLE", LA_ADD_LABEL_BYTES, v.add_label,
                                                      accept_any<char>, nullptr));
    read_hw_param();
}

LogicAnalyzerModel::~LogicAnalyzerModel() = default;

std::string LogicAnalyzerModel::hw_param_path() const {
    char path[64];
    std::snprintf(path, sizeof path, "%s%d.bin", LA_HW_PARAM_PREFIX, number_);
    return path;
}

void LogicAnalyzerModel::read_hw_param() {
    LaCalibration c{};
    bool ok = false;
    if (FILE* f = std::fopen(osc::sys_path(hw_param_path()).c_str(), "rb")) {
        ok = std::fread(&c, sizeof c, 1, f) == 1 && c.magic == LA_HW_MAGIC;
        std::fclose(f);
    }
    if (!ok) {
        c.magic = 0;
        c.l8_zero = c.h8_zero = LA_DEFAULT_ZERO_CODE;
        c.l8_gain = c.h8_gain = LA_DEFAULT_GAIN;
    }
    calibration_ = c;
}
