#pragma once
// The limits records handed to the keyboard windows by the edits that open them.

// Numeric limits in base units (multiplier unity); type is the edit's keyboard kind.
struct keyboard_limits {
    int type = 0;
    const char* title = nullptr;
    double def_value = 0;
    double max_value = 0;
    double min_value = 0;
};

// The texts of the text-mode numeric keyboard: passed on unchecked.
struct keyboard_text_limits {
    const char* title = nullptr;
    const char* def_text = nullptr;
    const char* max_text = nullptr;
    const char* min_text = nullptr;
};
