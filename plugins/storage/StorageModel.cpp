#include "plugins/storage/StorageModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/utils/system_info_control.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Default texts of the text settings; "" for those without one.
std::string default_text(const char* cell) {
    const char* base = get_default_file_name();
    const std::string name = base ? base : "";
    if (!std::strcmp(cell, "img_save_path"))
        return "Local:/picture";
    if (!std::strcmp(cell, "wave_save_path"))
        return "Local:/wave";
    if (!std::strcmp(cell, "setting_save_path"))
        return "Local:/setting";
    if (!std::strcmp(cell, "img_save_name") || !std::strcmp(cell, "wave_save_name") ||
        !std::strcmp(cell, "setting_save_name"))
        return name;
    if (!std::strcmp(cell, "wave_load_file"))
        return "Local:/wave/" + name + ".dat";
    if (!std::strcmp(cell, "setting_load_file"))
        return "Local:/setting/" + name + ".set";
    if (!std::strcmp(cell, "upgrade_time"))
        return "2023/12/8 12:00";
    return {};
}

bool text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    std::string t = default_text(cell->name());
    std::memcpy(buf, t.data(), std::min<std::size_t>(t.size(), cell->size() - 1));
    return true;
}

DataCellIO<char>* text_cell(int storage, const char* name, char* buf, unsigned size, bool with_hook = true) {
    auto* c = newDataCellArray<char>(storage, name, size, buf, with_hook ? accept_any<char> : nullptr,
                                     with_hook ? text_default : nullptr);
    text_default(c, buf);
    return c;
}

DataCellIO<unsigned char>* byte_cell(int storage, const char* name, std::uint8_t* v, int max) {
    return newDataCellIO<unsigned char>(storage, name, v, 0, 0, max, clamp_to_limits<unsigned char>);
}

} // namespace

StorageModel::StorageModel() {
    char name[32];
    for (unsigned i = 0; i < kListSize; ++i) {
        std::snprintf(name, sizeof name, "[%u]copy_file_name", i);
        copy_file_name[i] = text_cell(CELL_STORE_FILE, name, copy_names_[i], kText);
        std::snprintf(name, sizeof name, "[%u]upgrade_file", i);
        upgrade_file[i] = text_cell(CELL_STORE_VOLATILE, name, upgrade_names_[i], kText);
    }
    text[COPY_FILE_PATH] =
        text_cell(CELL_STORE_VOLATILE, "copy_file_path", texts_[COPY_FILE_PATH], kText, false);
    byte[COPY_FILE_CNT] = byte_cell(CELL_STORE_VOLATILE, "copy_file_cnt", &bytes_[COPY_FILE_CNT], 255);
    text[IMG_SAVE_PATH] = text_cell(CELL_STORE_FILE, "img_save_path", texts_[IMG_SAVE_PATH], kText);
    text[IMG_SAVE_NAME] = text_cell(CELL_STORE_FILE, "img_save_name", texts_[IMG_SAVE_NAME], kText);
    text[WAVE_SAVE_PATH] = text_cell(CELL_STORE_FILE, "wave_save_path", texts_[WAVE_SAVE_PATH], kText);
    text[WAVE_SAVE_NAME] = text_cell(CELL_STORE_FILE, "wave_save_name", texts_[WAVE_SAVE_NAME], kText);
    text[SETTING_SAVE_PATH] =
        text_cell(CELL_STORE_FILE, "setting_save_path", texts_[SETTING_SAVE_PATH], kText);
    text[SETTING_SAVE_NAME] =
        text_cell(CELL_STORE_FILE, "setting_save_name", texts_[SETTING_SAVE_NAME], kText);
    struct {
        Byte id;
        const char* name;
        int max;
    } const rows[] = {
        {STO_TYPE, "sto_type", 2},
        {SAVE_TYPE, "save_type", 2},
        {IMG_TYPE, "img_type", 2},
        {IMG_COLOR, "img_color", 3},
        {PAGE_HEADER, "page_header", 1},
        {INK_SAVE, "ink_save", 1},
        {COLOR_INVERT, "color_invert", 1},
        {IMG_NAME_SUFFIX, "img_name_suffix", 2},
        {DATA_SOURCE, "data_source", 2},
        {WAVE_SOURCE, "wave_source", 9},
        {WAVE_NAME_SUFFIX, "wave_name_suffix", 2},
        {SETTING_NAME_SUFFIX, "setting_name_suffix", 2},
        {LOAD_TYPE, "load_type", 1},
        {REF_CH, "ref_ch", 3},
    };
    for (const auto& r : rows)
        byte[r.id] = byte_cell(CELL_STORE_FILE, r.name, &bytes_[r.id], r.max);
    text[WAVE_LOAD_FILE] = text_cell(CELL_STORE_FILE, "wave_load_file", texts_[WAVE_LOAD_FILE], kText);
    text[SETTING_LOAD_FILE] =
        text_cell(CELL_STORE_FILE, "setting_load_file", texts_[SETTING_LOAD_FILE], kText);
    byte[UPGRADE_FILE_CNT] = byte_cell(CELL_STORE_FILE, "upgrade_file_cnt", &bytes_[UPGRADE_FILE_CNT], 255);
    byte[UPGRADE_FILE_ID] = byte_cell(CELL_STORE_FILE, "upgrade_file_id", &bytes_[UPGRADE_FILE_ID], 255);
    text[UPGRADE_TIME] = text_cell(CELL_STORE_FILE, "upgrade_time", texts_[UPGRADE_TIME], kTimeText);
    // Two cells of one name: the registry keeps the first (the done cell); the request cell
    // is reached through its own accessors only.
    byte[SAVE_DONE] = byte_cell(CELL_STORE_VOLATILE, "save_load_finished", &bytes_[SAVE_DONE], 5);
    byte[SAVE_REQUEST] = byte_cell(CELL_STORE_VOLATILE, "save_load_finished", &bytes_[SAVE_REQUEST], 5);
    save_csv_time_en = newDataCellIO<bool>(CELL_STORE_FILE, "save_csv_time_en", &csv_time_, false, false,
                                           true, clamp_to_limits<bool>);
}
