#include "widgets/kel_prompt_message.h"

#include "base/dev_time.h"
#include "base/global_mutexes.h"
#include "widgets/kel_loading_bar.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "base/named_lock.h"
#include "data/lvgl_interface/ui_startup.h"

namespace {
constexpr std::int32_t kEmptyPriority = 255;

void empty_slot(PromptItem& slot) {
    slot.level = PROMPT_LEVEL_AUTO;
    slot.priority = kEmptyPriority;
    slot.duration_s = 0;
}

void take(PromptItem& slot, const PromptItem& from) {
    slot.text = from.text;
    slot.level = from.level;
    slot.priority = from.priority;
    slot.duration_s = from.duration_s;
}
} // namespace

void kel_prompt_message::create() {
    empty_slot(main_slot);
    empty_slot(tip_slot);
    main_start_ms = tip_start_ms = 0;
    main_new = tip_new = false;
    main_box = new kel_prompt_box(gScreen_top(), main_slot, 16);
    tip_box = new kel_prompt_box(gScreen_top(), tip_slot, 18);
}

bool kel_prompt_message::refresh() {
    PromptItem scratch;
    scratch.text.clear();
    empty_slot(scratch);
    auto& queue = PromptManager::instance();
    // A take-away asked for by another thread ends the shown message before the queue is read,
    // so a message queued after it still shows.
    if (queue.take_main_close())
        hide_main();
    if (queue.pop_all(&scratch, true) && scratch.priority <= tip_slot.priority) {
        take(tip_slot, scratch);
        tip_new = true;
    }
    if (queue.pop_all(&scratch, false) && scratch.priority <= main_slot.priority) {
        take(main_slot, scratch);
        main_new = true;
    }
    // A one-character text is the queue's stand-in for a missing language text: it takes the
    // slot, but nothing is shown or timed out in this pass.
    if (scratch.text.size() == 1) {
        main_new = tip_new = false;
        return false;
    }
    update_slot(tip_slot, tip_start_ms, tip_new, tip_box);
    update_slot(main_slot, main_start_ms, main_new, main_box);
    main_new = tip_new = false;
    return true;
}

void kel_prompt_message::update_slot(PromptItem& slot, std::uint64_t& start_ms, bool is_new, kel_prompt_box* box) {
    const std::uint64_t now = get_time_ms();
    if (is_new) {
        start_ms = now;
        if (box)
            box->show(slot);
        return;
    }
    if (now - start_ms >= (std::uint64_t)slot.duration_s * 1000u) {
        slot.priority = kEmptyPriority;
        slot.duration_s = 0;
        if (box)
            box->set_hidden(true);
    }
}

void kel_prompt_message::hide_main() {
    main_slot.priority = kEmptyPriority;
    main_slot.duration_s = 0;
    if (main_box)
        main_box->set_hidden(true);
}

void kel_prompt_message::hide_tip() {
    tip_slot.priority = kEmptyPriority;
    tip_slot.duration_s = 0;
    if (tip_box)
        tip_box->set_hidden(true);
}

bool filter_prompt_message() {
    named_lock g(mtx_lvgl, "mtx_lvgl", "filter_prompt_message");
    auto& w = kel_prompt_message::instance();
    w.tip_slot.duration_s = 0;
    w.tip_slot.level = PROMPT_LEVEL_AUTO;
    w.tip_slot.priority = kEmptyPriority;
    if (w.tip_box)
        w.tip_box->set_hidden(true);
    if (w.main_slot.level != PROMPT_LEVEL_ERROR && w.main_slot.priority < kEmptyPriority) {
        empty_slot(w.main_slot);
        if (w.main_box)
            w.main_box->set_hidden(true);
    }
    lv_refr_now(nullptr);
    return true;
}

namespace {
void prompt_pass() { kel_prompt_message::instance().refresh(); }
void loading_pass() { kel_loading_bar::instance().refresh(); }
} // namespace

void install_prompt_widgets() {
    kel_prompt_message::instance().create();
    kel_loading_bar::instance().create();
    ui_cycle_set_hooks(prompt_pass, loading_pass);
}
