#pragma once
// A matrix with a fixed key map that edits a target entry field: ordinary keys insert their
// caption, the arrow, delete, clear, tab and sign keys edit the field.
#include "widgets/kel_matrix_btns.h"

class kel_input_textarea;

// The key maps: 0 numeric, 1 numeric with limits, 2 full lower case, 3 full upper case.
enum : uint8_t {
    KEYMAP_NUMERIC = 0,
    KEYMAP_NUMERIC_LIMITS = 1,
    KEYMAP_FULL_LOWER = 2,
    KEYMAP_FULL_UPPER = 3,
    KEYMAP_COUNT = 4,
};

struct keyboard_map {
    const char* const* entries; // "\n" breaks a row
    uint8_t entry_count;
    uint8_t key_count;
};
const keyboard_map& get_keyboard_map(uint8_t kind);

inline constexpr const char* kKeyPictureDir = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/keyboard/";
inline constexpr uint16_t kNumericKeyWidth = 55;

inline constexpr uint16_t kFullKeyWidth = 47;
// Width factor of a key of the full maps (1 for ordinary keys).
float full_key_factor(const char* caption);

// The picture triple {name.png, name_hold.png, name_hov.png} below the keyboard folder.
kel_img_set keyboard_img_set(const char* name);

class kel_keyboard : public kel_matrix_btns {
public:
    kel_keyboard(kel_obj* parent, uint8_t kind, int16_t gap);

    virtual void reset_keys();
    virtual void update_special_keys() {}
    virtual void input_key();

    void set_target(kel_input_textarea* t);
    kel_input_textarea* get_target() { return target; }
    void update_key_img();
    uint8_t get_kind() const { return kind; }

    uint8_t kind = 0;
    kel_input_textarea* target = nullptr;

protected:
    // The key the shared edit keys act on; false when the caption is none of them.
    bool edit_key(const char* caption, bool clear_selection);
    void toggle_sign();
    virtual void bind_keys();

private:
    void cb_key(kas_event_t* e);
    bool keys_bound = false;
};
