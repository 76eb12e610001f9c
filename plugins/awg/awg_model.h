#pragma once
// Every setting of the generator's two channels as parameter cells, kept in memory only:
// after a start every setting is back at its default. Editors bind to these cells, the
// limit controllers write them, the generator controller reads them to program the
// hardware. The cells' ranges are wide bounds; the working limits are the controllers'.
#include "data/sys_param/DataCellIO.h"
#include "plugins/awg/awg_types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::size_t kAwgPathSize = 256;
constexpr const char* kAwgDefaultArbPath = "/run/media/mmcblk0p7/oscillograph/arbdir/Automotive/ISO16750-2_SP.bsv";

// The storage the cells of one channel point into.
struct awg_channel_values {
    awg_output_sw_t output_switch;
    unsigned int impedance;  // ohms
    unsigned char reverse;
    awg_output_type_t output_type;
    awg_base_wave_t base_wave;
    unsigned short base_arb_id;
    double frequency, amplitude;
    awg_amp_unit_t amp_unit;
    double offset, phase, duty, symmetry, rise_time, fall_time;
    awg_mod_wave_t mod_wave;
    unsigned short mod_arb_id;
    double mod_frequency, mod_depth, mod_freq_offset, mod_freq_jump, sweep_start, sweep_stop, sweep_time;
    unsigned char sweep_type;  // 0 linear, 1 logarithmic
    char arb_path_type;        // 0 internal, 1 external
    char arb_path[kAwgPathSize];
    char mod_arb_path_type;
    char mod_arb_path[kAwgPathSize];
};

// The 29 cells of one channel, in their index order.
struct awg_channel_cells {
    DataCellIO<awg_output_sw_t>* output_switch;
    DataCellIO<unsigned int>* impedance;
    DataCellIO<unsigned char>* reverse;
    DataCellIO<awg_output_type_t>* output_type;
    DataCellIO<awg_base_wave_t>* base_wave;
    DataCellIO<unsigned short>* base_arb_id;
    DataCellIO<double>* frequency;
    DataCellIO<double>* amplitude;
    DataCellIO<awg_amp_unit_t>* amp_unit;
    DataCellIO<double>* offset;
    DataCellIO<double>* phase;
    DataCellIO<double>* duty;
    DataCellIO<double>* symmetry;
    DataCellIO<double>* rise_time;
    DataCellIO<double>* fall_time;
    DataCellIO<awg_mod_wave_t>* mod_wave;
    DataCellIO<unsigned short>* mod_arb_id;
    DataCellIO<double>* mod_frequency;
    DataCellIO<double>* mod_depth;
    DataCellIO<double>* mod_freq_offset;
    DataCellIO<double>* mod_freq_jump;
    DataCellIO<double>* sweep_start;
    DataCellIO<double>* sweep_stop;
    DataCellIO<double>* sweep_time;
    DataCellIO<unsigned char>* sweep_type;
    DataCellIO<char>* arb_path_type;
    DataCellIO<char>* arb_path;
    DataCellIO<char>* mod_arb_path_type;
    DataCellIO<char>* mod_arb_path;
};

class awg_model {
public:
    static constexpr int kCellsPerChannel = 29;

    // Creates the model and its 60 cells once and publishes it; later calls return it.
    static awg_model* create();
    static awg_model* instance();  // null before create

    DataCellIO<awg_ch_id_t>* current_ch() const { return current_ch_cell_; }
    DataCellIO<unsigned char>* copy_count() const { return copy_count_cell_; }
    // The cells of channel ch (its lowest bit).
    const awg_channel_cells& ch(int ch) const { return cells_[ch & 1]; }
    // Cell k of channel c as index c x 29 + k; null outside 0..57.
    DataCellBase* cell(int index) const;

    // Levels of a channel from its amplitude and offset cells.
    double get_high_level(int ch) const;
    double get_low_level(int ch) const;
    // Copies the 256-byte arbitrary-wave path; nothing when buffer is null or size < 256.
    void get_arb_path(int ch, char* buffer, std::size_t size) const;
    // The file name of the (modulating) arbitrary-wave path: the text after its last '/'.
    // Cut to fit size bytes with its terminator; false when buffer is null or size is 0.
    bool get_arb_name(int ch, char* buffer, std::size_t size) const;
    bool get_mod_arb_name(int ch, char* buffer, std::size_t size) const;
    // A shown path ("arbdir:...", "udisk:..." or a full path) as a file-system path into out
    // (size bytes). False, with out untouched, when the path names none of them or the result
    // does not fit.
    static bool resolve_arb_path(const char* path, char* out, std::size_t size);

private:
    awg_model();
    void make_channel(int c);

    awg_ch_id_t current_ch_ = AWG_CH_1;
    DataCellIO<awg_ch_id_t>* current_ch_cell_ = nullptr;
    unsigned char copy_count_ = 0;
    DataCellIO<unsigned char>* copy_count_cell_ = nullptr;
    awg_channel_values values_[2] = {};
    awg_channel_cells cells_[2] = {};
    std::vector<DataCellBase*> index_;  // channel 0's cells, then channel 1's
};
