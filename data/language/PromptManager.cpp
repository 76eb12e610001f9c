#include "data/language/PromptManager.h"

#include "data/language/LanguagePromptMessage.h"
#include "base/named_lock.h"

#include <cstring>

namespace {

constexpr const char* prompt_keys[PROMPT_ID_COUNT] = {
    "MSG_NORMAL_TOUCH_LOCK",
    "MSG_NORMAL_TOUCH_UNLOCK",
    "MSG_NORMAL_UDISK_INSERT",
    "MSG_NORMAL_UDISK_REMOVE",
    "MSG_NORMAL_MOUSE_INSERT",
    "MSG_NORMAL_MOUSE_REMOVE",
    "MSG_NORMAL_KEYBOARD_INSERT",
    "MSG_NORMAL_KEYBOARD_REMOVE",
    "MSG_NORMAL_LAN_INSERT",
    "MSG_NORMAL_LAN_REMOVE",
    "MSG_NORMAL_WIFI_CONNECTED",
    "MSG_NORMAL_WIFI_DISCONNECTED",
    "MSG_NORMAL_SAVE_SUCCESS",
    "MSG_NORMAL_SAVE_PATH",
    "",
    "",
    "MSG_NORMAL_AUTOSET_COMPLETED",
    "MSG_NORMAL_AUTOSET_LOW_FREQ",
    "MSG_NORMAL_FINE_TUNING_ENABLE",
    "MSG_NORMAL_FINE_TUNING_DISABLE",
    "MSG_NORMAL_UPGRADE_SUCCESS",
    "MSG_NORMAL_FILE_EXIST",
    "",
    "",
    "",
    "MSG_NORMAL_CLK_SYNC_SUCCESS",
    "MSG_NORMAL_FFT_ADJ_DEPTH",
    "MSG_NORMAL_LOAD_SUCCESS",
    "MSG_NORMAL_CREATE_SUCCESS",
    "MSG_NORMAL_SELECT_FILE",
    "MSG_NORMAL_DELETE_SUCCESS",
    "MSG_NORMAL_COPY_SUCCESS",
    "MSG_NORMAL_RENAME_SUCCESS",
    "MSG_NORMAL_PASTE_SUCCESS",
    "MSG_NORMAL_AUTOCAL_FINISH",
    "MSG_NORMAL_AUTOCAL_EXIT",
    "MSG_NORMAL_LA_CAL_FINISH",
    "MSG_NORMAL_LA_CAL_EXIT",
    "MSG_NORMAL_DEVICE_CONNECTED",
    "MSG_NORMAL_FUNCTION_UNFINISH",
    "MSG_QUESTION_DELETE",
    "MSG_QUESTION_FILE_COVER",
    "MSG_WARNING_DISABLE",
    "MSG_WARNING_WATERFALL_DISABLED_IN_STOP",
    "MSG_WARNING_CH_DISABLE",
    "MSG_WARNING_CLEAR",
    "MSG_WARNING_NO_SYNC_CLK",
    "MSG_WARNING_CHANNEL_OVERLOAD",
    "MSG_WARNING_LA_NOTICE",
    "MSG_WARNING_LIMIT",
    "MSG_WARNING_FFT_DISABLE",
    "MSG_WAENING_DATA_INVALID",
    "MSG_WARNING_AWG_OVERLOAD",
    "MSG_WARNING_SRC_DISABLE",
    "MSG_WARNING_SIZE_OVERFLOW",
    "MSG_WARNING_NO_UDISK",
    "",
    "MSG_WARNING_BASE_WAVE_INVALID",
    "MSG_WARNING_PARAM_FULL",
    "MSG_WARNING_NO_SIGNAL_TRIGGER",
    "MSG_WARNING_LA_INSERT",
    "MSG_WARNING_LA_REMOVE",
    "MSG_WARNING_NOT_SUPPORT_IN_AVERAGE",
    "MSG_WARNING_NO_SIGNAL_INPUT",
    "MSG_WARNING_RECORD_DISABLE",
    "MSG_WARNING_OPERATE_ILLEGAL_IN_RECORDING",
    "MSG_WARNING_BANDWIDTH_INVALID",
    "MSG_ERROR_SAVE_FAIL",
    "MSG_ERROR_SPACE_FULL",
    "MSG_ERROR_EXP",
    "MSG_ERROR_UPGRADE_FAIL",
    "MSG_ERROR_BASE_WAVE",
    "MSG_ERROR_LOAD_FAIL",
    "MSG_ERROR_CREATE_FAIL",
    "MSG_ERROR_DELETE_FAIL",
    "MSG_ERROR_COPY_FAIL",
    "MSG_ERROR_RENAME_FAIL",
    "MSG_ERROR_PASTE_FAIL",
    "MSG_ERROR_PATH",
    "MSG_ERROR_FILE_NOT_EXIST",
    "MSG_ERROR_PATH_NOT_EXIST",
    "MSG_ERROR_NET",
    "MSG_ERROR_NO_UPGRADE",
    "MSG_ERROR_PASSWORD",
    "MSG_ERROR_PARAM",
    "MSG_ERROR_INVALID_ADDR",
    "MSG_NORMAL_CONNECT_SUCCESS",
    "MSG_NORMAL_CONNECT_FAIL",
    "MSG_NORMAL_NAME_EMPTY",
    "MSG_NORMAL_FOLDER_EMPTY",
    "MSG_NORMAL_ROLL_SCAN_WAVE_SAVE",
    "MSG_NORMAL_LATEST_VERSION",
    "MSG_ERROR_ERROR_UPGRADE_PACKAGE",
    "MSG_NORMAL_STOP_NAVI",
    "MSG_ERROR_INVALID_FILE",
    "MSG_ERROR_INVALID_SOA_MASK",
    "MSG_WARNING_ANALYZE_NO_RESULT",
    "MSG_WARNING_ANALYZE_NO_FILE",
    "MSG_WARNING_ANALYZE_MUTUAL",
    "MSG_WARNING_ANALYZE_ADJ_DEPTH",
};

} // namespace

const char* prompt_message_key(int id) {
    if (id < 0 || id >= PROMPT_ID_COUNT)
        return "";
    return prompt_keys[id];
}

std::uint8_t PromptManager::level_from_key(const std::string& key) {
    struct Prefix {
        const char* text;
        std::uint8_t level;
    };
    static constexpr Prefix prefixes[] = {
        {"MSG_NORMAL_", PROMPT_LEVEL_NORMAL},
        {"MSG_QUESTION_", PROMPT_LEVEL_QUESTION},
        {"MSG_WARNING_", PROMPT_LEVEL_WARNING},
        {"MSG_ERROR_", PROMPT_LEVEL_ERROR},
    };
    if (key.empty())
        return PROMPT_LEVEL_AUTO;
    for (const auto& p : prefixes)
        if (key.compare(0, std::strlen(p.text), p.text) == 0)
            return p.level;
    return PROMPT_LEVEL_AUTO;
}

bool PromptManager::push_by_id(int id, int duration_s, std::uint8_t level, int priority) {
    std::string key = prompt_message_key(id);
    if (key.empty())
        return false;
    if (level == PROMPT_LEVEL_AUTO)
        level = level_from_key(key);
    return push_text(LanguagePromptMessage::instance().get_text(key), duration_s, level,
                     priority);
}

bool PromptManager::push_by_id_with_text(int id, const std::string& suffix, int duration_s,
                                         std::uint8_t level, int priority) {
    std::string key = prompt_message_key(id);
    if (level == PROMPT_LEVEL_AUTO)
        level = level_from_key(key);
    return push_text(LanguagePromptMessage::instance().get_text(key) + suffix, duration_s, level,
                     priority);
}

bool PromptManager::push_text(const std::string& text, int duration_s, std::uint8_t level,
                              int priority) {
    if (text.empty())
        return false;
    PromptItem item{text, level, priority, duration_s};
    named_lock lk(mtx_, "prompt_mtx", "push_text");
    (level == PROMPT_LEVEL_TIP ? tips_ : main_).push_back(std::move(item));
    return true;
}

bool PromptManager::pop_all(PromptItem* out, bool tip) {
    std::unique_lock<std::mutex> lk(mtx_, std::try_to_lock);
    if (!lk.owns_lock())
        return false;
    auto& q = tip ? tips_ : main_;
    if (q.empty())
        return false;
    // Only the newest message of a pass is shown; older ones are dropped unseen.
    if (out)
        *out = std::move(q.back());
    q.clear();
    return true;
}

bool show_prompt(int id, int duration_s, std::uint8_t level, int priority) {
    return PromptManager::instance().push_by_id(id, duration_s, level, priority);
}

bool show_prompt_with_text(int id, const char* suffix, int duration_s, std::uint8_t level,
                           int priority) {
    return PromptManager::instance().push_by_id_with_text(id, suffix ? suffix : "", duration_s,
                                                          level, priority);
}

bool show_prompt_text(const char* text, int duration_s, std::uint8_t level, int priority) {
    return PromptManager::instance().push_text(text ? text : "", duration_s, level, priority);
}

bool show_prompt_default(int id) { return show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5); }

bool show_prompt_default_with_text(int id, const char* suffix) {
    return show_prompt_with_text(id, suffix, 2, PROMPT_LEVEL_AUTO, 5);
}
