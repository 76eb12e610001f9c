#include "plugins/awg/awg_model.h"

#include "board/api/UdiskCheck.h"
#include "data/sys_param/cell_factory.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kStoragePrefix = "/run/media/mmcblk0p8/storage";
constexpr const char* kArbDir = "/run/media/mmcblk0p7/oscillograph/arbdir";

awg_model* g_model = nullptr;

std::string cell_name(const char* pattern, int c) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, c);
    return name;
}

bool default_arb_path(DataCellBase* cell, char* value) {
    std::memset(value, 0, cell->size());
    std::snprintf(value, cell->size(), "%s", kAwgDefaultArbPath);
    return true;
}

template <typename T, typename D, typename L, typename H>
DataCellIO<T>* make_cell(const char* pattern, int c, T* value, D def, L min, H max) {
    return newDataCellIO<T>(CELL_STORE_VOLATILE, cell_name(pattern, c).c_str(), value, static_cast<T>(def),
                            static_cast<T>(min), static_cast<T>(max), nullptr);
}

DataCellIO<char>* path_cell(const char* pattern, int c, char* buffer) {
    return newDataCellArray<char>(CELL_STORE_VOLATILE, cell_name(pattern, c).c_str(), kAwgPathSize, buffer, nullptr,
                                  default_arb_path);
}

bool starts_with(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// Mount path of the first USB disk; empty when none is mounted.
std::string first_disk() {
    UdiskCheck& u = UdiskCheck::instance();
    const unsigned n = u.get_udisk_count();
    if (n == 0)
        return {};
    std::vector<udisk_info_t> info(n);
    if (!u.get_udisk_info(info.data(), n))
        return {};
    return info[0].path;
}

bool put(char* out, std::size_t size, const std::string& text) {
    if (text.size() + 1 > size)
        return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool file_name(const DataCellIO<char>* path_cell, char* buffer, std::size_t size) {
    if (!buffer || size == 0)
        return false;
    char path[kAwgPathSize];
    const_cast<DataCellIO<char>*>(path_cell)->get_buffer(path, sizeof path);
    path[kAwgPathSize - 1] = '\0';
    const char* slash = std::strrchr(path, '/');
    std::snprintf(buffer, size, "%s", slash ? slash + 1 : path);
    return true;
}

} // namespace

awg_model* awg_model::create() {
    static std::once_flag once;
    std::call_once(once, [] { g_model = new awg_model(); });  // lives for the process
    return g_model;
}

awg_model* awg_model::instance() { return g_model; }

awg_model::awg_model() {
    current_ch_cell_ = newDataCellIO<awg_ch_id_t>(CELL_STORE_VOLATILE, "awg_current_ch_id", &current_ch_, AWG_CH_1,
                                                  AWG_CH_1, AWG_CH_2, nullptr);
    copy_count_cell_ = newDataCellIO<unsigned char>(CELL_STORE_VOLATILE, "awg_copy_count", &copy_count_,
                                                    static_cast<unsigned char>(0), static_cast<unsigned char>(0),
                                                    static_cast<unsigned char>(255), nullptr);
    make_channel(0);
    make_channel(1);
}

void awg_model::make_channel(int c) {
    awg_channel_values& v = values_[c];
    awg_channel_cells& k = cells_[c];
    // Cells in index order, as they are made.
    auto keep = [this](auto* cell) {
        index_.push_back(cell);
        return cell;
    };
    k.output_switch = keep(make_cell("[%d]awg_output_switch", c, &v.output_switch, 0, 0, 1));
    k.impedance = keep(make_cell("[%d]awg_output_impedance", c, &v.impedance, 1000000, 1, 1000000));
    k.reverse = keep(make_cell("[%d]awg_output_reverse", c, &v.reverse, 0, 0, 1));
    k.output_type = keep(make_cell("[%d]awg_output_type", c, &v.output_type, 0, 0, 6));
    k.base_wave = keep(make_cell("[%d]awg_base_wave", c, &v.base_wave, 0, 0, 6));
    k.base_arb_id = keep(make_cell("[%d]awg_base_arb_id", c, &v.base_arb_id, 0, 0, 65535));
    k.frequency = keep(make_cell("[%d]awg_frequency", c, &v.frequency, 1000.0, 1e-6, 50e6));
    k.amplitude = keep(make_cell("[%d]awg_amplitude", c, &v.amplitude, 0.1, 0.0, 10.0));
    k.amp_unit = keep(make_cell("[%d]awg_amp_unit", c, &v.amp_unit, 0, 0, 2));
    k.offset = keep(make_cell("[%d]awg_offset", c, &v.offset, 0.0, -6.0, 6.0));
    k.phase = keep(make_cell("[%d]awg_phase", c, &v.phase, 0.0, -360.0, 360.0));
    k.duty = keep(make_cell("[%d]awg_duty", c, &v.duty, 50.0, 0.0, 100.0));
    k.symmetry = keep(make_cell("[%d]awg_symmetry", c, &v.symmetry, 50.0, 0.0, 100.0));
    k.rise_time = keep(make_cell("[%d]awg_rise_time", c, &v.rise_time, 1.2e-8, 1.2e-8, 100.0));
    k.fall_time = keep(make_cell("[%d]awg_fall_time", c, &v.fall_time, 1.2e-8, 1.2e-8, 100.0));
    k.mod_wave = keep(make_cell("[%d]awg_mod_wave", c, &v.mod_wave, 0, 0, 5));
    k.mod_arb_id = keep(make_cell("[%d]awg_mod_arb_id", c, &v.mod_arb_id, 0, 0, 65535));
    k.mod_frequency = keep(make_cell("[%d]awg_mod_frequency", c, &v.mod_frequency, 100.0, 0.002, 50000.0));
    k.mod_depth = keep(make_cell("[%d]awg_mod_depth", c, &v.mod_depth, 100.0, 0.0, 120.0));
    k.mod_freq_offset = keep(make_cell("[%d]awg_mod_frequ_offset", c, &v.mod_freq_offset, 1000.0, 0.0, 1e8));
    k.mod_freq_jump = keep(make_cell("[%d]awg_mod_frequ_jump", c, &v.mod_freq_jump, 10000.0, 0.0, 1e8));
    k.sweep_start = keep(make_cell("[%d]awg_sweep_start_freq", c, &v.sweep_start, 1000.0, 1e-6, 50e6));
    k.sweep_stop = keep(make_cell("[%d]awg_sweep_stop_freq", c, &v.sweep_stop, 2000.0, 1e-6, 50e6));
    k.sweep_time = keep(make_cell("[%d]awg_sweep_time", c, &v.sweep_time, 1.0, 0.001, 500.0));
    k.sweep_type = keep(make_cell("[%d]sweep_type", c, &v.sweep_type, 0, 0, 1));
    k.arb_path_type = keep(make_cell("[%d]arb_path_type", c, &v.arb_path_type, 0, 0, 1));
    k.arb_path = keep(path_cell("[%d]arb_path", c, v.arb_path));
    k.mod_arb_path_type = keep(make_cell("[%d]mod_arb_path_type", c, &v.mod_arb_path_type, 0, 0, 1));
    k.mod_arb_path = keep(path_cell("[%d]mod_arb_path", c, v.mod_arb_path));
}

DataCellBase* awg_model::cell(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= index_.size())
        return nullptr;
    return index_[static_cast<std::size_t>(index)];
}

double awg_model::get_high_level(int c) const { return ch(c).offset->get() + ch(c).amplitude->get() / 2; }

double awg_model::get_low_level(int c) const { return ch(c).offset->get() - ch(c).amplitude->get() / 2; }

void awg_model::get_arb_path(int c, char* buffer, std::size_t size) const {
    if (!buffer || size < kAwgPathSize)
        return;
    ch(c).arb_path->get_buffer(buffer, kAwgPathSize);
}

bool awg_model::get_arb_name(int c, char* buffer, std::size_t size) const {
    return file_name(ch(c).arb_path, buffer, size);
}

bool awg_model::get_mod_arb_name(int c, char* buffer, std::size_t size) const {
    return file_name(ch(c).mod_arb_path, buffer, size);
}

bool awg_model::resolve_arb_path(const char* path, char* out, std::size_t size) {
    if (!path || !out)
        return false;
    if (starts_with(path, kStoragePrefix) || starts_with(path, kArbDir))
        return put(out, size, path);
    const std::string disk = first_disk();
    if (!disk.empty() && starts_with(path, disk.c_str()))
        return put(out, size, path);
    if (starts_with(path, "arbdir:"))
        return put(out, size, std::string(kArbDir) + (path + std::strlen("arbdir:")));
    // With no disk mounted "udisk:" names nothing (not a path from the top of the root).
    if (starts_with(path, "udisk:"))
        return !disk.empty() && put(out, size, disk + (path + std::strlen("udisk:")));
    return false;
}
