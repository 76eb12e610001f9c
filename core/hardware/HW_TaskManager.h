#pragma once
// The hardware command slots and the pass that runs them. Any thread marks a slot pending
// (push); the acquisition thread, under "mtxMainThread", runs each distinct callback of the
// pending slots once per pass and then ends the pass with a fixed set of register writes.
//
// Pending flags are atomics that a pass takes (exchanges to 0) slot by slot while it gathers
// its callbacks, so a push that arrives later in the pass, including one made by a running
// callback, stays pending for the next pass; slot 43 stays set while any slot is pending.
#include "core/hardware/HwCallbackRegistry.h"
#include "core/hardware/HwPassHooks.h"
#include "core/hardware/HwTaskItem.h"
#include "core/hardware/hw_command_table.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <vector>

class HW_TaskManager {
public:
    // hooks: the pass's view of the rest of the core (null: the program's hooks).
    explicit HW_TaskManager(HwPassHooks* hooks = nullptr);
    HW_TaskManager(const HW_TaskManager&) = delete;
    HW_TaskManager& operator=(const HW_TaskManager&) = delete;

    // Clears all slots and registers the table's callbacks that are bound.
    void register_commands(const HwCallbackRegistry& registry);

    // Appends a plain-function item (ignored for a slot outside the table); clears the
    // slot's pending flag.
    void add_function(int slot, int priority, HwTaskItem::PlainFn fn, const char* name);
    // Appends a member item; ignored unless slot < 44 and object and function are given.
    template <class T>
    void add_member(int slot, int priority, T* object, void (T::*fn)(), const char* name) {
        if (slot < 0 || slot >= kHwSlotCount || !object || !fn)
            return;
        add_item(slot, HwTaskItem::member_of(priority, object, fn, name));
    }

    // Marks a slot (and slot 43) pending; false for an id outside 0..43.
    bool push_command(int id);
    bool is_idle() const { return pending_[kHwCmdPending].load() == 0; }
    bool is_pending(int id) const { return id >= 0 && id < kHwSlotCount && pending_[id].load() != 0; }
    std::size_t item_count(int slot) const;

    // One pass; false (nothing written) when nothing is pending. rst is the run state for
    // the acquisition enable at the end of the pass.
    bool execute(bool rst);
    // Runs the slot's callbacks now, under "mtxMainThread", leaving every flag alone.
    bool exe_this_command(int id);

private:
    void add_item(int slot, const HwTaskItem& item);
    void build_exe_list();
    void finish_pass();

    struct Slot {
        std::vector<const HwTaskItem*> items;
    };

    HwPassHooks* hooks_;
    std::deque<HwTaskItem> owned_;  // stable addresses
    Slot slots_[kHwSlotCount];
    std::atomic<std::uint8_t> pending_[kHwSlotCount];
    std::vector<const HwTaskItem*> exe_list_;
};

// The program's manager: created once by the core initialisation, never destroyed.
HW_TaskManager* create_hw_manager();
HW_TaskManager* get_hw_manager();
bool hw_push_command(int id);
bool hw_execute(bool rst);
bool hw_execute_cmd(int id);
// Binds the table's register-only callbacks ("set_acquire_clean", "set_aux_output").
void bind_register_callbacks(HwCallbackRegistry& registry);
