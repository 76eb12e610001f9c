#pragma once
// The prompt widget: every UI pass it takes the newest message of each prompt queue, lets it
// replace the shown one when its priority value is lower or equal, shows it in its box and
// hides the box when the message's duration has passed (times from get_time_ms).
#include <cstdint>

#include "data/language/PromptManager.h"
#include "runtime_utils/Singleton_template.h"
#include "widgets/kel_prompt_box.h"

class kel_prompt_message : public Singleton_template<kel_prompt_message> {
public:
    // Builds both boxes on the top layer (start-up, before the UI thread runs).
    void create();
    // The UI pass ("mtx_lvgl" held by the caller): true when the slots were updated.
    bool refresh();
    // End the shown message at once.
    void hide_main();
    void hide_tip();

    PromptItem main_slot;
    PromptItem tip_slot;
    std::uint64_t main_start_ms = 0;
    std::uint64_t tip_start_ms = 0;
    bool main_new = false;
    bool tip_new = false;
    kel_prompt_box* main_box = nullptr;
    kel_prompt_box* tip_box = nullptr;

private:
    friend class Singleton_template<kel_prompt_message>;
    kel_prompt_message() = default;
    void update_slot(PromptItem& slot, std::uint64_t& start_ms, bool is_new, kel_prompt_box* box);
};

// Clears the prompts from the screen before a screenshot: the tip always, the main message
// unless it is an error; then redraws every display at once. Takes "mtx_lvgl" itself.
bool filter_prompt_message();

// Creates the prompt boxes and the loading bar and hooks their refreshes into the UI pass.
void install_prompt_widgets();
