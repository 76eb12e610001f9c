#pragma once
// The cells of the reference feature, created in this order: the source channel of the REF
// window's Save and export, the two recall counters kept with the settings, the export's type
// choice, folder and base name, and the (volatile) file to recall.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>

class RefModel {
public:
    static constexpr unsigned kText = 255; // bytes of a text cell

    RefModel();
    RefModel(const RefModel&) = delete;
    RefModel& operator=(const RefModel&) = delete;

    enum Byte { DATA_SOURCE, RECALL_FILE_CNT, RECALL_FILE_ID, REF_WAVE_TYPE, BYTE_COUNT };
    enum Text { REF_SAVE_PATH, REF_SAVE_NAME, RECALL_FILE, TEXT_COUNT };

    DataCellIO<unsigned char>* byte[BYTE_COUNT];
    DataCellIO<char>* text[TEXT_COUNT];

private:
    std::uint8_t bytes_[BYTE_COUNT] = {};
    char texts_[TEXT_COUNT][kText] = {};
};

// Name under which the source channel is stored: the waveform-format setting of the storage
// window owns "data_source", and a second cell of that name would never be saved or loaded.
inline constexpr const char* kRefSourceCell = "ref_data_source";
