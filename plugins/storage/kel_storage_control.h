#pragma once
// The one owner of every storage setting: folders, names, formats and naming rules of
// pictures, waveforms and setups, the storage window's choices, the explorer's clipboard, the
// upgrade packages found on a disk, and the request and done cells of saves and loads.
//
// Text getters copy the whole text only into a buffer of at least the cell's size (255 bytes,
// 20 for "upgrade_time") and answer whether they copied.
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;
class StorageModel;

#define OSC_STO_BYTE(name)                                                                                   \
    std::uint8_t get_##name();                                                                               \
    bool set_##name(std::uint8_t value, bool notify);                                                        \
    int bind_##name(kel_obj* obj);                                                                           \
    int unbind_##name(kel_obj* obj);
#define OSC_STO_TEXT(name)                                                                                   \
    bool get_##name(char* buffer, unsigned size);                                                            \
    bool set_##name(const char* text, unsigned size, bool notify);                                           \
    int bind_##name(kel_obj* obj);                                                                           \
    int unbind_##name(kel_obj* obj);

class kel_storage_control : public Singleton_template<kel_storage_control> {
public:
    // Request codes of the request cell.
    enum Request : std::uint8_t {
        REQ_SCREENSHOT = 1,
        REQ_WAVE_SAVE = 2,
        REQ_SETUP_SAVE = 3,
        REQ_SETUP_LOAD = 5
    };

    // Creates the model and its cells (once, before the settings load), then the internal
    // storage folders that are missing.
    void init();

    OSC_STO_BYTE(copy_file_cnt)
    OSC_STO_BYTE(sto_type)
    OSC_STO_BYTE(save_type)
    OSC_STO_BYTE(img_type)
    OSC_STO_BYTE(img_color)
    OSC_STO_BYTE(page_header)
    OSC_STO_BYTE(ink_save)
    OSC_STO_BYTE(color_invert)
    OSC_STO_BYTE(img_name_suffix)
    OSC_STO_BYTE(data_source)
    OSC_STO_BYTE(wave_source)
    OSC_STO_BYTE(wave_name_suffix)
    OSC_STO_BYTE(setting_name_suffix)
    OSC_STO_BYTE(load_type)
    OSC_STO_BYTE(ref_ch)
    OSC_STO_BYTE(upgrade_file_cnt)
    OSC_STO_BYTE(upgrade_file_id)
    OSC_STO_BYTE(save_done)
    OSC_STO_BYTE(save_request)

    OSC_STO_TEXT(img_save_path)
    OSC_STO_TEXT(img_save_name)
    OSC_STO_TEXT(wave_save_path)
    OSC_STO_TEXT(wave_save_name)
    OSC_STO_TEXT(setting_save_path)
    OSC_STO_TEXT(setting_save_name)
    OSC_STO_TEXT(wave_load_file)
    OSC_STO_TEXT(setting_load_file)
    OSC_STO_TEXT(upgrade_time)

    // A shared 256-byte copy, rewritten by the next call.
    const char* get_copy_file_path();
    bool set_copy_file_path(const char* text, unsigned size, bool notify);
    int bind_copy_file_path(kel_obj* obj);
    int unbind_copy_file_path(kel_obj* obj);

    bool get_copy_file_name(std::uint8_t index, char* buffer, unsigned size);
    bool set_copy_file_name(std::uint8_t index, const char* text, unsigned size, bool notify);
    int bind_copy_file_name(std::uint8_t index, kel_obj* obj);
    int unbind_copy_file_name(std::uint8_t index, kel_obj* obj);
    bool get_upgrade_file(std::uint8_t index, char* buffer, unsigned size);
    bool set_upgrade_file(std::uint8_t index, const char* text, unsigned size, bool notify);
    int bind_upgrade_file(std::uint8_t index, kel_obj* obj);
    int unbind_upgrade_file(std::uint8_t index, kel_obj* obj);

    bool get_save_csv_time_en();
    bool set_save_csv_time_en(bool value, bool notify);
    int bind_save_csv_time_en(kel_obj* obj);

private:
    friend class Singleton_template<kel_storage_control>;
    kel_storage_control() = default;
    StorageModel& model();

    StorageModel* model_ = nullptr; // lives for the process
};

#undef OSC_STO_BYTE
#undef OSC_STO_TEXT
