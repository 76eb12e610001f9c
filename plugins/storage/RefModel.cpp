#include "plugins/storage/RefModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "core/utils/system_info_control.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string default_text(const char* cell) {
    const char* base = get_default_file_name();
    const std::string name = base ? base : "";
    if (!std::strcmp(cell, "ref_save_path"))
        return "Local:/wave";
    if (!std::strcmp(cell, "ref_save_name"))
        return name;
    if (!std::strcmp(cell, "recall_file"))
        return "Local:/wave/" + name + ".dat";
    return {};
}

bool text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const std::string t = default_text(cell->name());
    std::memcpy(buf, t.data(), std::min<std::size_t>(t.size(), cell->size() - 1));
    return true;
}

DataCellIO<char>* text_cell(int storage, const char* name, char* buf) {
    auto* c = newDataCellArray<char>(storage, name, RefModel::kText, buf, accept_any<char>, text_default);
    text_default(c, buf);
    return c;
}

} // namespace

RefModel::RefModel() {
    struct {
        Byte id;
        const char* name;
        int def, min, max;
    } const rows[] = {
        {DATA_SOURCE, kRefSourceCell, 0, 0, 7},
        {RECALL_FILE_CNT, "recall_file_cnt", 1, 1, 5},
        {RECALL_FILE_ID, "recall_file_id", 0, 0, 5},
        {REF_WAVE_TYPE, "ref_wave_type", 0, 0, 1},
    };
    for (const auto& r : rows) {
        bytes_[r.id] = static_cast<std::uint8_t>(r.def);
        byte[r.id] = newDataCellIO<unsigned char>(CELL_STORE_FILE, r.name, &bytes_[r.id], r.def, r.min, r.max,
                                                  clamp_to_limits<unsigned char>);
    }
    text[REF_SAVE_PATH] = text_cell(CELL_STORE_FILE, "ref_save_path", texts_[REF_SAVE_PATH]);
    text[REF_SAVE_NAME] = text_cell(CELL_STORE_FILE, "ref_save_name", texts_[REF_SAVE_NAME]);
    text[RECALL_FILE] = text_cell(CELL_STORE_VOLATILE, "recall_file", texts_[RECALL_FILE]);
}
