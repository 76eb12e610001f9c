#pragma once
// A channel's probe factor: seven listed factors and a custom one typed on the keyboard.
// Ampere channels list and show the reciprocal in V/A; the stored factor is the same kind.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/kel_drop_btn_title.h"

class kel_key_line_edit;

// Stored factors by list index, for ampere (unit 1) and voltage channels.
inline constexpr double kCurrentProbeFactors[7] = {200, 100, 20, 10, 5, 2, 1};
inline constexpr double kVoltageProbeFactors[7] = {0.001, 0.01, 0.1, 1, 10, 100, 1000};

class kel_ch_probe_mul : public kel_drop_btn_title {
public:
    kel_ch_probe_mul(kel_obj* parent, const char* title, int v_count, const char* const* v_items, int i_count,
                     const char* const* i_items, int layout, uint16_t width, uint8_t channel);
    void update_view();
    // Index of the factor in the channel's list, 7 (custom) when it is not listed.
    int find_index(double factor);
    double value_at(int index);
    bool is_current() const;

    kel_key_line_edit* custom_edit = nullptr;
    std::vector<std::string> voltage_texts, current_texts;
    uint8_t ch_id;

private:
    void cb_update(kas_event_t*) { update_view(); }
    void cb_value_changed(kas_event_t*);
    void cb_value_input(kas_event_t*);
    std::string caption;
    char input_buf[24] = {};
};
