#include "data/language/utility_basic_control.h"

#include "base/global_mutexes.h"
#include "base/named_lock.h"
#include "data/language/language_package.h"
#include "data/language/utility_basic_model.h"

#include <mutex>

void utility_basic_control::init() { model(); }

utility_basic_model& utility_basic_control::model() {
    static std::once_flag once;
    std::call_once(once, [this] { model_ = new utility_basic_model(); });
    return *model_;
}

std::uint8_t utility_basic_control::get_language() { return model().language->get(); }

bool utility_basic_control::set_language(std::uint8_t index, bool) {
    // The windows read the text tables under "mtx_lvgl"; a switch from a remote command or a
    // setup load reloads them under it too (the UI thread already holds it).
    named_lock<timed_recursive_mutex> ui(mtx_lvgl, "mtx_lvgl", "set_language");
    model().language->set(index, false);
    load_language_texts();
    model().language->set(index, true);
    return true;
}

int utility_basic_control::bind_language(kel_obj* obj) { return model().language->bind(obj); }
int utility_basic_control::unbind_language(kel_obj* obj) { return model().language->unbind(obj); }

std::uint8_t utility_basic_control::get_power_on_status() { return model().power_on_status->get(); }
bool utility_basic_control::set_power_on_status(std::uint8_t v, bool notify) {
    return model().power_on_status->set(v, notify);
}
int utility_basic_control::bind_power_on_status(kel_obj* obj) { return model().power_on_status->bind(obj); }
int utility_basic_control::unbind_power_on_status(kel_obj* obj) { return model().power_on_status->unbind(obj); }

std::uint8_t utility_basic_control::get_restore_status() { return model().restore_status->get(); }
bool utility_basic_control::set_restore_status(std::uint8_t v, bool notify) {
    return model().restore_status->set(v, notify);
}
int utility_basic_control::bind_restore_status(kel_obj* obj) { return model().restore_status->bind(obj); }
int utility_basic_control::unbind_restore_status(kel_obj* obj) { return model().restore_status->unbind(obj); }

std::uint8_t utility_basic_control::get_voice_status() { return model().voice_status->get(); }
bool utility_basic_control::set_voice_status(std::uint8_t v, bool notify) { return model().voice_status->set(v, notify); }
int utility_basic_control::bind_voice_status(kel_obj* obj) { return model().voice_status->bind(obj); }
int utility_basic_control::unbind_voice_status(kel_obj* obj) { return model().voice_status->unbind(obj); }

std::uint8_t utility_basic_control::get_expand_status() { return model().expand_status->get(); }
bool utility_basic_control::set_expand_status(std::uint8_t v, bool notify) {
    return model().expand_status->set(v, notify);
}
int utility_basic_control::bind_expand_status(kel_obj* obj) { return model().expand_status->bind(obj); }
int utility_basic_control::unbind_expand_status(kel_obj* obj) { return model().expand_status->unbind(obj); }
