#pragma once
// The registry of the program's links (link_registry.cpp): a row per link struct with its holder
// and the one function that fills it whole, with its file. The program describes the structs its
// objects hold, and the link stacks, at the end of start-up; a test describes fresh fills.
#include <memory>
#include <string>
#include <vector>

namespace osc {
class HookRegistry;
}

class LinkRow {
public:
    virtual ~LinkRow() = default;
    // The struct's name, and the function that fills it ("record_links() in plugins/..."),
    // empty for a seam the program leaves empty.
    virtual const std::string& group() const = 0;
    virtual std::string filler() const = 0;
    // Describes the struct the program's object holds, or (fresh) a fresh fill that `r`
    // keeps, with its member `emptied` emptied.
    virtual void describe(osc::HookRegistry& r, bool fresh, const char* emptied = nullptr) const = 0;
};

const std::vector<std::unique_ptr<LinkRow>>& link_table();

// Describes every link struct the program holds and every link stack (at the end of start-up).
void describe_links(osc::HookRegistry& r);
