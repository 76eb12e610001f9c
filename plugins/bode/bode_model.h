#pragma once
// Every setting, state value and scalar result of the frequency-response analysis, one
// setting cell each; the per-point results live in the controller's point table. One
// instance, built by the controller before the stored settings load.
//
// The rows below are the cells in their creation order, (id, name, type, storage, default,
// min, max); the eight per-decade amplitudes come right after the fixed amplitude, the three
// text cells last. No cell lives in the EEPROM.
#include <cstdint>

template <typename T> class DataCellIO;
class kel_obj;

#define BODE_CELLS_A(X)                                                                          \
    X(apply, "bode_apply", bool, -1, 0, 0, 1)                                                    \
    X(mode, "bode_mode", unsigned char, 0, 0, 0, 1)                                              \
    X(filter_flag, "bode_filter_flag", bool, 0, 0, 0, 1)                                         \
    X(state, "bode_state", int, -1, 0, 0, 5)                                                     \
    X(pre_state, "bode_pre_state", int, -1, 0, 0, 5)                                             \
    X(scan_mode, "bode_scan_mode", bool, 0, 0, 0, 1)                                             \
    X(start_rate_hz, "bode_start_rate_hz", int, 0, 50, 50, 50000000)                             \
    X(end_rate_hz, "bode_end_rate_hz", int, 0, 60, 60, 50000000)                                 \
    X(scan_point, "bode_scan_point", int, 0, 3, 3, 1002)                                         \
    X(amplitude_mode, "bode_amplitude_mode", bool, 0, 0, 0, 1)                                   \
    X(amplitude_fixed, "bode_amplitude_fixed", double, 0, 0.01, 0.01, 6.0)

#define BODE_CELLS_B(X)                                                                          \
    X(src_offset, "bode_src_offset", double, 0, 0.0, -1.0, 1.0)                                  \
    X(src_lode, "bode_src_lode", bool, 0, 0, 0, 1)                                               \
    X(dut_in, "bode_dut_in", unsigned int, 0, 0u, 0u, 3u)                                        \
    X(dut_out, "bode_dut_out", unsigned int, 0, 1u, 0u, 3u)                                      \
    X(amplitude_base, "bode_amplitude_base", int, 0, 1, 1, 500)                                  \
    X(amplitude_offset, "bode_amplitude_offset", int, 0, 0, -250, 250)                           \
    X(phase_base, "bode_phase_base", int, 0, 1, 1, 180)                                          \
    X(phase_offset, "bode_phase_offset", int, 0, 0, -180, 180)                                   \
    X(start_rate_disp_hz, "bode_start_rate_disp_hz", int, 0, 50, 50, 50000000)                   \
    X(end_rate_disp_hz, "bode_end_rate_disp_hz", int, 0, 60, 60, 50000000)                       \
    X(amp_disp_switch, "bode_amp_disp_switch", bool, 0, 1, 0, 1)                                 \
    X(phase_disp_switch, "bode_phase_disp_switch", bool, 0, 1, 0, 1)                             \
    X(cursor_state, "bode_cursor_state", bool, 0, 0, 0, 1)                                       \
    X(cursor_mode, "bode_cursor_mode", bool, 0, 0, 0, 1)                                         \
    X(list_state, "bode_list_state", bool, 0, 0, 0, 1)                                           \
    X(save, "bode_save", bool, 0, 0, 0, 1)                                                       \
    X(import, "bode_import", bool, 0, 0, 0, 1)                                                   \
    X(save_path, "bode_save_path", bool, 0, 0, 0, 1)                                             \
    X(use_info_flag, "bode_use_info_flag", bool, 0, 0, 0, 1)                                     \
    X(gm_amp, "bode_gm_amp", float, -1, 0.0f, 0.0f, 50000.0f)                                    \
    X(gm_fre, "bode_gm_fre", float, -1, 0.0f, 0.0f, 50000000.0f)                                 \
    X(pm_pha, "bode_pm_pha", float, -1, -180.0f, -180.0f, 180.0f)                                \
    X(pm_fre, "bode_pm_fre", float, -1, 0.0f, 0.0f, 50000000.0f)                                 \
    X(cursor_select1, "bode_cursor_select1", int, -1, 0, 0, 1002)                                \
    X(cursor_select2, "bode_cursor_select2", int, -1, 0, 0, 1002)                                \
    X(cursor_selindex, "bode_cursor_selindex", unsigned int, -1, 0u, 0u, 3u)                     \
    X(auto_amp_base, "bode_auto_amp_base", int, 0, 1, 1, 500)                                    \
    X(auto_amp_offset, "bode_auto_amp_offset", int, 0, 0, -250, 250)                             \
    X(auto_phase_base, "bode_auto_phase_base", int, 0, 1, 1, 180)                                \
    X(auto_phase_offset, "bode_auto_phase_offset", int, 0, 0, -180, 180)                         \
    X(finish_point, "bode_finish_point", int, -1, 0, 0, 1002)                                    \
    X(scan_index, "bode_scan_index", int, -1, 0, 0, 1002)                                        \
    X(table_select, "bode_table_select", bool, 0, 0, 0, 1)                                       \
    X(save_file_type, "bode_save_file_type", unsigned char, 0, 0, 0, 255)

#define BODE_CELLS(X) BODE_CELLS_A(X) BODE_CELLS_B(X)

// The three text cells: (id, name).
#define BODE_TEXT_CELLS(X)                                                                       \
    X(save_file_name, "bode_save_file_name")                                                     \
    X(save_file_path, "bode_save_file_path")                                                     \
    X(load_file, "bode_load_file")

class bode_model {
public:
    static constexpr int kDecades = 8;
    // Stored bytes of a text cell; its buffer holds one more, always 0, so that a full text
    // stays terminated when it is joined into a path.
    static constexpr unsigned kTextSize = 255;

    bode_model();
    bode_model(const bode_model&) = delete;
    bode_model& operator=(const bode_model&) = delete;

#define BODE_MODEL_DECL(id, name, T, storage, def, lo, hi)                                       \
    T get_##id() const;                                                                          \
    bool set_##id(T v, bool notify);                                                             \
    int bind_##id(kel_obj* o);                                                                   \
    int unbind_##id(kel_obj* o);
    BODE_CELLS(BODE_MODEL_DECL)
#undef BODE_MODEL_DECL

    // The stored value, without clamp or hook: read on every acquisition iteration.
    bool get_bode_apply_raw() const { return apply_; }
    // The front-panel keys follow the analysis: locked while it runs.
    void set_bode_apply(bool on, bool notify);

    double get_amplitude(int d) const;
    bool set_amplitude(int d, double v, bool notify);
    int bind_amplitude(int d, kel_obj* o);
    int unbind_amplitude(int d, kel_obj* o);

    // Texts: get into a buffer of at least kTextSize + 1 bytes; set returns 1 when stored,
    // 0 for a missing text or a length that is not positive.
#define BODE_TEXT_DECL(id, name)                                                                 \
    bool get_##id(char* buf, unsigned size) const;                                               \
    int set_##id(const char* text, int length, bool notify);                                     \
    int bind_##id(kel_obj* o);
    BODE_TEXT_CELLS(BODE_TEXT_DECL)
#undef BODE_TEXT_DECL

private:
#define BODE_MODEL_FIELD(id, name, T, storage, def, lo, hi)                                      \
    T id##_{};                                                                                   \
    DataCellIO<T>* id##_cell_ = nullptr;
    BODE_CELLS(BODE_MODEL_FIELD)
#undef BODE_MODEL_FIELD
    double amplitude_[kDecades] = {};
    DataCellIO<double>* amplitude_cells_[kDecades] = {};
#define BODE_TEXT_FIELD(id, name)                                                                \
    char id##_[kTextSize + 1] = {};                                                              \
    DataCellIO<char>* id##_cell_ = nullptr;
    BODE_TEXT_CELLS(BODE_TEXT_FIELD)
#undef BODE_TEXT_FIELD
};
