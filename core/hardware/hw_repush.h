#pragma once
// A change whose settings the medium could not keep is taken back when its store batch settles
// (base/store_failures.h). A hardware pass that ran meanwhile, outside the lock the change was
// made under, may have programmed the new values: declared before the change's batch, this guard
// marks the change's hardware commands pending again once a setting of it was refused, so the next
// pass programs the values that stayed in force.
#include "base/store_failures.h"
#include "core/hardware/HW_TaskManager.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class hw_repush_if_refused {
public:
    explicit hw_repush_if_refused(std::initializer_list<int> commands)
        : commands_(commands), failures_(osc::store_failures_here()) {}
    ~hw_repush_if_refused() {
        if (osc::store_failures_here() != failures_)
            for (int id : commands_)
                hw_push_command(id);
    }
    hw_repush_if_refused(const hw_repush_if_refused&) = delete;
    hw_repush_if_refused& operator=(const hw_repush_if_refused&) = delete;

private:
    std::vector<int> commands_;
    std::uint64_t failures_;
};
