#include "widgets/kel_soft_keyboard_amp.h"

#include "widgets/kel_input_textarea.h"
#include "widgets/kel_keyboard.h"
#include "widgets/kel_matrix_btns.h"

namespace {
constexpr const char* kAmpUnits[] = {"mVpp", "dBm", "\n", "Vpp", "\n", "mVrms", "\n", "Vrms"};
constexpr float kUnitFactors[] = {1.4f, 1.4f, 1.4f, 1.4f, 1.4f};
} // namespace

kel_soft_keyboard_amp::kel_soft_keyboard_amp(kel_obj* parent, const char* title, char* out, uint8_t size)
    : kel_soft_keyboard_unit_special(parent, title, out, size) {
    set_size(388, 405);
    build_unit_keys((const char**)kAmpUnits, (uint8_t)(sizeof kAmpUnits / sizeof *kAmpUnits));
    unit_keys->set_btn_widths(kNumericKeyWidth, kUnitFactors, 5);
    edit_keys->set_all_widths((int16_t)(kNumericKeyWidth * 1.5f));
    edit_keys->set_gap(10, 10);
    edit_keys->update_layout();
    widen_entry(edit_keys->get_width());
    align_unit_label();
    center();
}
