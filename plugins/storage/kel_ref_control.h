#pragma once
// The settings of the reference channels REFA..REFD (ids 8..11): the source channel that the
// REF window's Save copies and its export writes (0..3 CH1..CH4, 4..7 MATH1..MATH4), the
// export's folder (a display path), base name and type choice, and the display path of the
// file to recall. Created once during start-up, after the storage settings; never destroyed.
//
// Text getters answer a copy in a 256-byte buffer of the control, one per cell, rewritten by
// the next get of that cell.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;
class RefModel;

#define OSC_REF_BYTE(name)                                                                                   \
    std::uint8_t get_##name();                                                                               \
    bool set_##name(std::uint8_t value, bool notify);                                                        \
    int bind_##name(kel_obj* obj);                                                                           \
    int unbind_##name(kel_obj* obj);
#define OSC_REF_TEXT(name)                                                                                   \
    const char* get_##name();                                                                                \
    bool set_##name(const char* text, unsigned size, bool notify);                                           \
    int bind_##name(kel_obj* obj);                                                                           \
    int unbind_##name(kel_obj* obj);

class kel_ref_control : public Singleton_template<kel_ref_control> {
public:
    // Creates the cells (before the settings load); later calls do nothing.
    void init();

    OSC_REF_BYTE(data_source)
    OSC_REF_BYTE(ref_wave_type)
    OSC_REF_TEXT(recall_file)
    OSC_REF_TEXT(ref_save_path)
    OSC_REF_TEXT(ref_save_name)

private:
    friend class Singleton_template<kel_ref_control>;
    kel_ref_control() = default;
    RefModel& model();

    RefModel* model_ = nullptr; // lives for the process
    char copies_[3][256] = {};
};

#undef OSC_REF_BYTE
#undef OSC_REF_TEXT
