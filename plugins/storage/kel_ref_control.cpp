#include "plugins/storage/kel_ref_control.h"

#include "plugins/storage/RefModel.h"
#include "data/sys_param/text_cell.h"

#include <cstring>
#include <mutex>

RefModel& kel_ref_control::model() {
    static std::once_flag once;
    std::call_once(once, [this] { model_ = new RefModel(); });
    return *model_;
}

void kel_ref_control::init() { model(); }

#define OSC_REF_BYTE(name, id)                                                                               \
    std::uint8_t kel_ref_control::get_##name() { return model().byte[RefModel::id]->get(); }                 \
    bool kel_ref_control::set_##name(std::uint8_t v, bool notify) {                                          \
        return model().byte[RefModel::id]->set(v, notify);                                                   \
    }                                                                                                        \
    int kel_ref_control::bind_##name(kel_obj* o) { return model().byte[RefModel::id]->bind(o); }             \
    int kel_ref_control::unbind_##name(kel_obj* o) { return model().byte[RefModel::id]->unbind(o); }
#define OSC_REF_TEXT(name, id)                                                                               \
    const char* kel_ref_control::get_##name() {                                                              \
        char* copy = copies_[RefModel::id];                                                                  \
        std::memset(copy, 0, sizeof copies_[0]);                                                             \
        get_text_cell(model().text[RefModel::id], copy, sizeof copies_[0]);                                  \
        return copy;                                                                                         \
    }                                                                                                        \
    bool kel_ref_control::set_##name(const char* t, unsigned size, bool notify) {                            \
        return set_text_cell(model().text[RefModel::id], t, size, notify);                                   \
    }                                                                                                        \
    int kel_ref_control::bind_##name(kel_obj* o) { return model().text[RefModel::id]->bind(o); }             \
    int kel_ref_control::unbind_##name(kel_obj* o) { return model().text[RefModel::id]->unbind(o); }

OSC_REF_BYTE(data_source, DATA_SOURCE)
OSC_REF_BYTE(ref_wave_type, REF_WAVE_TYPE)
OSC_REF_TEXT(recall_file, RECALL_FILE)
OSC_REF_TEXT(ref_save_path, REF_SAVE_PATH)
OSC_REF_TEXT(ref_save_name, REF_SAVE_NAME)
