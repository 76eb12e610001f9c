// The table of link structs that objects hold: every row's fill, made fresh, fills each member
// or leaves it empty with a declared reason, and the report names for each member the function
// and file that fill it; emptying any one member is caught.
#include "app/link_registry.h"

#include "runtime_utils/HookRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string report(const osc::HookRegistry& r) {
    std::FILE* f = std::tmpfile();
    r.print(f);
    std::rewind(f);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    std::fclose(f);
    return text;
}

// "hook G.m: owner" lines of the report: (m, owner).
std::vector<std::pair<std::string, std::string>> members(const std::string& text, const std::string& group) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string prefix = "hook " + group + ".";
    std::size_t at = 0;
    while ((at = text.find(prefix, at)) != std::string::npos) {
        const std::size_t colon = text.find(": ", at);
        const std::size_t end = text.find('\n', at);
        out.emplace_back(text.substr(at + prefix.size(), colon - at - prefix.size()),
                         text.substr(colon + 2, end - colon - 2));
        at = end;
    }
    return out;
}

TEST(LinkRegistry, EveryMemberIsFilledByANamedFunctionOrEmptyForAReason) {
    ASSERT_FALSE(link_table().empty());
    for (const auto& row : link_table()) {
        SCOPED_TRACE(row->group());
        osc::HookRegistry r;
        row->describe(r, true);
        EXPECT_EQ(r.problems(), std::vector<std::string>{});
        const std::string filler = row->filler();
        const auto listed = members(report(r), row->group());
        EXPECT_EQ(listed.size(), r.size());
        for (const auto& [member, owner] : listed) {
            const bool empty = owner.rfind("empty: ", 0) == 0;
            const bool named = filler.empty() ? empty
                                              : owner == filler ||
                                                    (empty && owner.find("(left so by " + filler + ")") != std::string::npos);
            EXPECT_TRUE(named) << member << ": " << owner;
        }
    }
}

TEST(LinkRegistry, AnyMemberLeftEmptyFailsTheCheck) {
    for (const auto& row : link_table()) {
        osc::HookRegistry whole;
        row->describe(whole, true);
        for (const auto& [member, owner] : members(report(whole), row->group())) {
            if (owner.rfind("empty: ", 0) == 0)
                continue;
            osc::HookRegistry r;
            row->describe(r, true, member.c_str());
            EXPECT_EQ(r.problems(), std::vector<std::string>{row->group() + "." + member + ": empty, with no owner and no reason"});
        }
    }
}

} // namespace
