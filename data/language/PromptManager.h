#pragma once
// The prompt-message queue: any thread queues a message by id (in the active language)
// or as ready text; the prompt widgets take the newest of each queue every UI pass.
#include "runtime_utils/Singleton_template.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// Message levels.
enum : std::uint8_t {
    PROMPT_LEVEL_NORMAL = 0,
    PROMPT_LEVEL_QUESTION = 1,
    PROMPT_LEVEL_ERROR = 2,
    PROMPT_LEVEL_WARNING = 3,
    PROMPT_LEVEL_TIP = 4,
    PROMPT_LEVEL_TOUCH_LOCK = 5,
    PROMPT_LEVEL_AUTO = 6,
};

struct PromptItem {
    std::string text;
    std::uint8_t level = PROMPT_LEVEL_AUTO;
    std::int32_t priority = 255;
    std::int64_t duration_s = 0;
};

constexpr int PROMPT_ID_COUNT = 100;

// The message key of an id ("" outside the table or for an unused id).
const char* prompt_message_key(int id);

class PromptManager : public Singleton_template<PromptManager> {
public:
    bool push_by_id(int id, int duration_s, std::uint8_t level, int priority);
    bool push_by_id_with_text(int id, const std::string& suffix, int duration_s,
                              std::uint8_t level, int priority);
    bool push_text(const std::string& text, int duration_s, std::uint8_t level, int priority);
    static std::uint8_t level_from_key(const std::string& key);
    // Takes every item of the tip (tip true) or main queue, leaving the newest in out;
    // false when the queue is empty or busy (never waits).
    bool pop_all(PromptItem* out, bool tip);
    // Asks the prompt widget to end the shown main message at its next UI pass: threads that
    // may not touch UI objects (the remote transports) take a message away through this.
    void request_main_close() { main_close_.store(true); }
    // Whether a take-away was asked for since the last call (the UI pass).
    bool take_main_close() { return main_close_.exchange(false); }

private:
    friend class Singleton_template<PromptManager>;
    PromptManager() = default;

    std::deque<PromptItem> tips_;
    std::deque<PromptItem> main_;
    std::mutex mtx_;
    std::atomic<bool> main_close_{false};
};

bool show_prompt(int id, int duration_s, std::uint8_t level, int priority);
bool show_prompt_with_text(int id, const char* suffix, int duration_s, std::uint8_t level,
                           int priority);
bool show_prompt_text(const char* text, int duration_s, std::uint8_t level, int priority);

// The usual message of an id: two seconds, at the level its key names, priority 5. Hooks that
// show a message by id take this; the cases that want another time or level call show_prompt.
bool show_prompt_default(int id);
bool show_prompt_default_with_text(int id, const char* suffix);
