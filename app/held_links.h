#pragma once
// The link structs that objects hold, one row each: the struct, its holder and the functions
// that fill it whole, beside its owner, with their files. Each struct names its own members
// (its static hooks(), runtime_utils/hook_members.h). The program describes the
// structs its objects hold at the end of start-up; a test describes fresh fills.
#include <memory>
#include <string>
#include <vector>

namespace osc {
class HookRegistry;
}

class HeldLinks {
public:
    virtual ~HeldLinks() = default;
    // The struct's name, and the functions that fill it ("record_links() in plugins/...").
    virtual const std::string& group() const = 0;
    virtual std::vector<std::string> fillers() const = 0;
    // Describes the struct the program's object holds, or (fresh) a fresh fill that `r`
    // keeps, with its member `emptied` emptied.
    virtual void describe(osc::HookRegistry& r, bool fresh, const char* emptied = nullptr) const = 0;
};

const std::vector<std::unique_ptr<HeldLinks>>& held_links_table();

// Describes every held struct of the program (at the end of start-up).
void describe_held_links(osc::HookRegistry& r);
