#include "plugins/storage/kel_storage_control.h"

#include "plugins/storage/StorageModel.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "data/sys_param/text_cell.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <mutex>
#include <unistd.h>

StorageModel& kel_storage_control::model() {
    static std::once_flag once;
    std::call_once(once, [this] { model_ = new StorageModel(); });
    return *model_;
}

void kel_storage_control::init() {
    model();
    for (const char* dir : {STORAGE_LOCAL_ROOT, "/run/media/mmcblk0p8/storage/picture",
                            "/run/media/mmcblk0p8/storage/wave", "/run/media/mmcblk0p8/storage/setting"}) {
        const std::string host = osc::sys_path(dir);
        if (::access(host.c_str(), F_OK) != 0 && ::mkdir(host.c_str(), 0777) != 0)
            std::fprintf(stderr, "mkdir: cannot create directory '%s': %s\n", host.c_str(), std::strerror(errno));
    }
}

#define OSC_STO_BYTE(name, id)                                                                               \
    std::uint8_t kel_storage_control::get_##name() {                                                         \
        return model().byte[StorageModel::id]->get();                                                        \
    }                                                                                                        \
    bool kel_storage_control::set_##name(std::uint8_t v, bool notify) {                                      \
        return model().byte[StorageModel::id]->set(v, notify);                                               \
    }                                                                                                        \
    int kel_storage_control::bind_##name(kel_obj* o) {                                                       \
        return model().byte[StorageModel::id]->bind(o);                                                      \
    }                                                                                                        \
    int kel_storage_control::unbind_##name(kel_obj* o) {                                                     \
        return model().byte[StorageModel::id]->unbind(o);                                                    \
    }
#define OSC_STO_TEXT(name, id)                                                                               \
    bool kel_storage_control::get_##name(char* b, unsigned size) {                                           \
        return get_text_cell(model().text[StorageModel::id], b, size);                                           \
    }                                                                                                        \
    bool kel_storage_control::set_##name(const char* t, unsigned size, bool notify) {                        \
        return set_text_cell(model().text[StorageModel::id], t, size, notify);                                  \
    }                                                                                                        \
    int kel_storage_control::bind_##name(kel_obj* o) {                                                       \
        return model().text[StorageModel::id]->bind(o);                                                      \
    }                                                                                                        \
    int kel_storage_control::unbind_##name(kel_obj* o) {                                                     \
        return model().text[StorageModel::id]->unbind(o);                                                    \
    }

OSC_STO_BYTE(copy_file_cnt, COPY_FILE_CNT)
OSC_STO_BYTE(sto_type, STO_TYPE)
OSC_STO_BYTE(save_type, SAVE_TYPE)
OSC_STO_BYTE(img_type, IMG_TYPE)
OSC_STO_BYTE(img_color, IMG_COLOR)
OSC_STO_BYTE(page_header, PAGE_HEADER)
OSC_STO_BYTE(ink_save, INK_SAVE)
OSC_STO_BYTE(color_invert, COLOR_INVERT)
OSC_STO_BYTE(img_name_suffix, IMG_NAME_SUFFIX)
OSC_STO_BYTE(data_source, DATA_SOURCE)
OSC_STO_BYTE(wave_source, WAVE_SOURCE)
OSC_STO_BYTE(wave_name_suffix, WAVE_NAME_SUFFIX)
OSC_STO_BYTE(setting_name_suffix, SETTING_NAME_SUFFIX)
OSC_STO_BYTE(load_type, LOAD_TYPE)
OSC_STO_BYTE(ref_ch, REF_CH)
OSC_STO_BYTE(upgrade_file_cnt, UPGRADE_FILE_CNT)
OSC_STO_BYTE(upgrade_file_id, UPGRADE_FILE_ID)
OSC_STO_BYTE(save_done, SAVE_DONE)
OSC_STO_BYTE(save_request, SAVE_REQUEST)

OSC_STO_TEXT(img_save_path, IMG_SAVE_PATH)
OSC_STO_TEXT(img_save_name, IMG_SAVE_NAME)
OSC_STO_TEXT(wave_save_path, WAVE_SAVE_PATH)
OSC_STO_TEXT(wave_save_name, WAVE_SAVE_NAME)
OSC_STO_TEXT(setting_save_path, SETTING_SAVE_PATH)
OSC_STO_TEXT(setting_save_name, SETTING_SAVE_NAME)
OSC_STO_TEXT(wave_load_file, WAVE_LOAD_FILE)
OSC_STO_TEXT(setting_load_file, SETTING_LOAD_FILE)
OSC_STO_TEXT(upgrade_time, UPGRADE_TIME)

#undef OSC_STO_BYTE
#undef OSC_STO_TEXT

const char* kel_storage_control::get_copy_file_path() {
    static char buf[256];
    std::memset(buf, 0, sizeof buf);
    model().text[StorageModel::COPY_FILE_PATH]->get_buffer(buf, sizeof buf);
    return buf;
}
bool kel_storage_control::set_copy_file_path(const char* t, unsigned size, bool notify) {
    return set_text_cell(model().text[StorageModel::COPY_FILE_PATH], t, size, notify);
}
int kel_storage_control::bind_copy_file_path(kel_obj* o) {
    return model().text[StorageModel::COPY_FILE_PATH]->bind(o);
}
int kel_storage_control::unbind_copy_file_path(kel_obj* o) {
    return model().text[StorageModel::COPY_FILE_PATH]->unbind(o);
}

bool kel_storage_control::get_copy_file_name(std::uint8_t i, char* b, unsigned size) {
    return i < StorageModel::kListSize && get_text_cell(model().copy_file_name[i], b, size);
}
bool kel_storage_control::set_copy_file_name(std::uint8_t i, const char* t, unsigned size, bool notify) {
    return i < StorageModel::kListSize && set_text_cell(model().copy_file_name[i], t, size, notify);
}
int kel_storage_control::bind_copy_file_name(std::uint8_t i, kel_obj* o) {
    return i < StorageModel::kListSize ? model().copy_file_name[i]->bind(o) : -1;
}
int kel_storage_control::unbind_copy_file_name(std::uint8_t i, kel_obj* o) {
    return i < StorageModel::kListSize ? model().copy_file_name[i]->unbind(o) : -1;
}
bool kel_storage_control::get_upgrade_file(std::uint8_t i, char* b, unsigned size) {
    return i < StorageModel::kListSize && get_text_cell(model().upgrade_file[i], b, size);
}
bool kel_storage_control::set_upgrade_file(std::uint8_t i, const char* t, unsigned size, bool notify) {
    return i < StorageModel::kListSize && set_text_cell(model().upgrade_file[i], t, size, notify);
}
int kel_storage_control::bind_upgrade_file(std::uint8_t i, kel_obj* o) {
    return i < StorageModel::kListSize ? model().upgrade_file[i]->bind(o) : -1;
}
int kel_storage_control::unbind_upgrade_file(std::uint8_t i, kel_obj* o) {
    return i < StorageModel::kListSize ? model().upgrade_file[i]->unbind(o) : -1;
}

bool kel_storage_control::get_save_csv_time_en() {
    return model().save_csv_time_en->get();
}
bool kel_storage_control::set_save_csv_time_en(bool v, bool notify) {
    return model().save_csv_time_en->set(v, notify);
}
int kel_storage_control::bind_save_csv_time_en(kel_obj* o) {
    return model().save_csv_time_en->bind(o);
}
