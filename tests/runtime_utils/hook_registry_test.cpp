#include "runtime_utils/HookRegistry.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// A link struct as the program writes one: its hooks named beside its members.
struct Filled {
    std::function<int()> answer;
    std::function<void(int)> notify;
    std::function<void()> seam;
    std::array<std::function<void()>, 3> slots;

    template <class G>
    static void hooks(G& g) {
        using S = Filled;
        OSC_FILLS(answer);
        OSC_FILLS(notify);
        OSC_FILLS_NOT(seam, "tests only");
        OSC_FILLS_NOT_SLOT(slots, 1, "no part sits in the middle slot");
        OSC_FILLS(slots);
    }
};

Filled fill() {
    return {.answer = [] { return 1; }, .notify = [](int) {}, .seam = nullptr, .slots = {[] {}, nullptr, [] {}}};
}

void describe_filled(osc::HookRegistry& r, Filled& held, const Filled& given) {
    osc::FilledStruct<Filled> g(r, "Filled", held, &given, "fill() in a.cpp");
    Filled::hooks(g);
}

// A struct whose description leaves out a member: the member added and forgotten.
struct Forgotten {
    std::function<int()> answer;
    std::function<void()> forgotten;

    template <class G>
    static void hooks(G& g) {
        using S = Forgotten;
        OSC_FILLS(answer);
    }
};

TEST(HookRegistry, AStructMemberLeftOutOfTheDescriptionIsAProblem) {
    osc::HookRegistry r;
    const Forgotten fill{.answer = [] { return 0; }, .forgotten = [] {}};
    Forgotten held = fill;
    {
        osc::FilledStruct<Forgotten> g(r, "Forgotten", held, &fill, "fill() in a.cpp");
        Forgotten::hooks(g);
    }
    EXPECT_TRUE(mentions(r.problems(), "Forgotten: ")) << ::testing::PrintToString(r.problems());
}

// A test's stand-in belongs to "test" while it is in, then the hook holds its filler's answer
// again; a stand-in for a hook the program leaves empty is a problem.
TEST(HookRegistry, TestStandInsComeAndGoThroughTheRegistry) {
    osc::HookRegistry r;
    const Filled given = fill();
    Filled held = given;
    describe_filled(r, held, given);
    ASSERT_TRUE(r.problems().empty()) << r.problems().front();
    int notified = 0;
    {
        osc::test::TestHooks fakes(r);
        fakes.install(held.answer, [] { return 7; });
        fakes.install(held.answer, [] { return 8; });  // nested: the newest answers
        fakes.install(held.notify, [&](int v) { notified += v; });
        EXPECT_EQ(held.answer(), 8);
        held.notify(2);
        EXPECT_EQ(r.fakes(), (std::vector<std::string>{"Filled.answer", "Filled.answer", "Filled.notify"}));
        EXPECT_TRUE(r.problems().empty()) << r.problems().front();
        fakes.install(held.seam, [] {});
        EXPECT_TRUE(mentions(r.problems(), "Filled.seam: a test answers it, but the program leaves it empty (tests only)"));
    }
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(held.answer(), 1);
    EXPECT_FALSE(held.seam);
    EXPECT_TRUE(r.fakes().empty());
    EXPECT_TRUE(r.problems().empty()) << r.problems().front();

    // A hook the registry does not describe is named by its type.
    std::function<int()> loose;
    osc::test::TestHooks fakes(r);
    fakes.install(loose, [] { return 3; });
    EXPECT_EQ(r.fakes().size(), 1u);
    fakes.restore();
    EXPECT_FALSE(loose);
    EXPECT_TRUE(r.fakes().empty());
}

struct Base {
    virtual ~Base() = default;
    virtual int asked() { return 0; }
    virtual int also_asked() const { return 0; }
    virtual int unanswered() { return 0; }
};
template <class B = Base> struct WithAnswers : B {
    int asked() override { return 1; }
};
template <class B = Base> struct WithMore : B {
    int also_asked() const override { return 2; }
};

TEST(HookRegistry, LinkStacksNameTheLayerThatAnswers) {
    osc::HookRegistry r;
    using Stack = WithMore<WithAnswers<Base>>;
    {
        osc::LinkStack<Stack, Base> g(r, "Base");
        OSC_LINK(asked);
        OSC_LINK(also_asked);
        OSC_LINK(unanswered);
    }
    std::FILE* f = std::tmpfile();
    r.print(f);
    std::rewind(f);
    std::string text(4096, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("hook Base.asked: WithAnswers\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Base.also_asked: WithMore\n"), std::string::npos) << text;
    const std::vector<std::string> p = r.problems();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], "Base.unanswered: empty, with no owner and no reason");
}

TEST(HookRegistry, AStructFilledWholeNamesTheFillThatSetEachMemberAndCatchesAnyOther) {
    const Filled given = fill();
    struct Case {
        const char* what;
        std::function<void(Filled&)> change;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"as filled", [](Filled&) {}, {}},
        {"emptied", [](Filled& f) { f.answer = nullptr; }, {"Filled.answer: empty, with no owner and no reason"}},
        {"replaced from elsewhere", [](Filled& f) { f.answer = [] { return 2; }; },
         {"Filled.answer: holds an answer fill() in a.cpp does not give"}},
        {"a seam filled", [](Filled& f) { f.seam = [] {}; }, {"Filled.seam: declared empty (tests only) but filled"}},
        {"a slot emptied", [](Filled& f) { f.slots[2] = nullptr; }, {"Filled.slots[2]: empty, with no owner and no reason"}},
        {"the empty slot filled", [](Filled& f) { f.slots[1] = [] {}; },
         {"Filled.slots[1]: declared empty (no part sits in the middle slot) but filled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        osc::HookRegistry r;
        Filled held = given;
        c.change(held);
        describe_filled(r, held, given);
        EXPECT_EQ(r.problems(), c.problems);
    }

    osc::HookRegistry r;
    Filled held = given;
    describe_filled(r, held, given);
    std::FILE* f = std::tmpfile();
    r.print(f);
    std::rewind(f);
    std::string text(4096, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("hook Filled.answer: fill() in a.cpp\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Filled.slots[2]: fill() in a.cpp\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Filled.seam: empty: tests only (left so by fill() in a.cpp)\n"), std::string::npos) << text;
    // A test's stand-in answers in place of the fill, and gives the hook back.
    {
        osc::test::TestHooks fakes(r);
        fakes.install(held.answer, [] { return 7; });
        EXPECT_TRUE(r.problems().empty());
    }
    EXPECT_TRUE(r.problems().empty());
}

} // namespace
