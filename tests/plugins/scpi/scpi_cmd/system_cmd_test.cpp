// The ":SYSTem:BOOT" row over the basic settings: every choice name stores its code and is
// answered by its long name, a set notifies the cell's observers (they hand the code to the
// power board), and a bad word or a wrong count changes nothing.
#include "cell_observer.h"
#include "special_session.h"
#include "utility_basic_control.h"

#include <string>
#include <vector>

namespace {

using osc::test::updates_for;

class SystemCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        basic().set_power_on_status(1, false);
        basic().bind_power_on_status(&observer);
        updates_for(&observer);
    }
    void TearDown() override {
        basic().unbind_power_on_status(&observer);
        basic().set_power_on_status(1, false);
        SpecialSession::TearDown();
    }
    static utility_basic_control& basic() { return utility_basic_control::instance(); }
    osc::test::CellObserver observer;
};

TEST_F(SystemCmd, BootChoicesStoreTheirCodeAndNotify) {
    const struct {
        const char* word;
        int code;
        const char* reply;
    } cases[] = {{"OPEN", 0, "OPEN\r\n"},    {"CLOSe", 1, "CLOSe\r\n"}, {"LPOut", 2, "LPOut\r\n"},
                 {"clos", 1, "CLOSe\r\n"},   {"LPO", 2, "LPOut\r\n"},   {"open", 0, "OPEN\r\n"}};
    for (const auto& c : cases) {
        EXPECT_EQ(send(std::string(":SYST:BOOT ") + c.word + "\n"), "") << c.word;
        EXPECT_EQ(basic().get_power_on_status(), c.code) << c.word;
        EXPECT_EQ(updates_for(&observer), 1) << c.word << ": the observers hear of the change";
        EXPECT_EQ(send(":SYSTem:BOOT?\n"), c.reply) << c.word;
        EXPECT_TRUE(errors().empty()) << c.word;
    }
}

TEST_F(SystemCmd, BadBootWordsAndCountsChangeNothing) {
    const struct {
        const char* line;
        int error;
    } cases[] = {{":SYST:BOOT MAYBE\n", -101}, {":SYST:BOOT\n", -226}, {":SYST:BOOT OPEN,CLOS\n", -226}};
    for (const auto& c : cases) {
        send(c.line);
        EXPECT_EQ(basic().get_power_on_status(), 1) << c.line;
        EXPECT_EQ(updates_for(&observer), 0) << c.line;
        const std::vector<int> e = errors();
        EXPECT_EQ(e, std::vector<int>{c.error}) << c.line;
    }
}

} // namespace
