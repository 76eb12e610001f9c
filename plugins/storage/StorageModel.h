#pragma once
// Value storage and cells of every storage setting, created in this order: the clipboard
// names paired with the upgrade-package names, the clipboard folder and count, the folders,
// names, formats and naming rules of pictures, waveforms and setups, the window's choices,
// the load files, the upgrade selection, the done and request cells, the CSV time column.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class StorageModel {
public:
    static constexpr unsigned kListSize = 255; // entries of each indexed list
    static constexpr unsigned kText = 255;     // bytes of a text cell
    static constexpr unsigned kTimeText = 20;  // bytes of "upgrade_time"

    StorageModel();
    StorageModel(const StorageModel&) = delete;
    StorageModel& operator=(const StorageModel&) = delete;

    // The 8-bit settings, in creation order.
    enum Byte {
        COPY_FILE_CNT,
        STO_TYPE,
        SAVE_TYPE,
        IMG_TYPE,
        IMG_COLOR,
        PAGE_HEADER,
        INK_SAVE,
        COLOR_INVERT,
        IMG_NAME_SUFFIX,
        DATA_SOURCE,
        WAVE_SOURCE,
        WAVE_NAME_SUFFIX,
        SETTING_NAME_SUFFIX,
        LOAD_TYPE,
        REF_CH,
        UPGRADE_FILE_CNT,
        UPGRADE_FILE_ID,
        SAVE_DONE,
        SAVE_REQUEST,
        BYTE_COUNT
    };
    // The text settings.
    enum Text {
        COPY_FILE_PATH,
        IMG_SAVE_PATH,
        IMG_SAVE_NAME,
        WAVE_SAVE_PATH,
        WAVE_SAVE_NAME,
        SETTING_SAVE_PATH,
        SETTING_SAVE_NAME,
        WAVE_LOAD_FILE,
        SETTING_LOAD_FILE,
        UPGRADE_TIME,
        TEXT_COUNT
    };

    DataCellIO<unsigned char>* byte[BYTE_COUNT];
    DataCellIO<char>* text[TEXT_COUNT];
    DataCellIO<char>* copy_file_name[kListSize];
    DataCellIO<char>* upgrade_file[kListSize];
    DataCellIO<bool>* save_csv_time_en;

private:
    std::uint8_t bytes_[BYTE_COUNT] = {};
    char texts_[TEXT_COUNT][kText] = {};
    char copy_names_[kListSize][kText] = {};
    char upgrade_names_[kListSize][kText] = {};
    bool csv_time_ = false;
};
