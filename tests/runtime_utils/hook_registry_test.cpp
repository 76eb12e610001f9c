#include "runtime_utils/HookRegistry.h"
#include "tests/support/test_hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

namespace {

struct Hooks {
    std::function<int()> answer;
    std::function<void(int)> notify;
    void (*plain)() = nullptr;
};

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

void describe(osc::HookRegistry& r, Hooks& s, bool notify_declared_empty) {
    osc::HookStruct<Hooks> g(r, "Hooks", s);
    OSC_HOOK(answer);
    if (notify_declared_empty)
        OSC_HOOK_EMPTY(notify, "nobody listens on this model");
    else
        OSC_HOOK(notify);
    OSC_HOOK(plain);
}

TEST(HookRegistry, OwnersAreTheStepsAfterWhichHooksAreFilled) {
    osc::HookRegistry r;
    Hooks s;
    describe(r, s, false);
    s.answer = [] { return 1; };
    r.filled_by("first step");
    s.notify = [](int) {};
    s.plain = [] {};
    r.filled_by("second step");
    EXPECT_TRUE(r.problems().empty());

    std::FILE* f = std::tmpfile();
    r.print(f);
    std::rewind(f);
    std::string text(4096, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("hook Hooks.answer: first step\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Hooks.notify: second step\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Hooks.plain: second step\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook check: 3 hooks, 0 problems"), std::string::npos) << text;
}

TEST(HookRegistry, ListsEveryHookThatIsNotAsDeclared) {
    osc::HookRegistry r;
    Hooks s;
    describe(r, s, true);
    // answer: empty without a reason; notify: declared empty but filled; plain: filled late.
    s.notify = [](int) {};
    r.filled_by("a step");
    s.plain = [] {};
    const std::vector<std::string> p = r.problems();
    EXPECT_TRUE(mentions(p, "Hooks.answer: empty, with no owner and no reason"));
    EXPECT_TRUE(mentions(p, "Hooks.notify: declared empty (nobody listens on this model) but filled by a step"));
    EXPECT_TRUE(mentions(p, "Hooks.plain: filled after the last named step"));
    EXPECT_EQ(p.size(), 3u);
}

TEST(HookRegistry, AnAnswerReplacedByALaterOwnerIsAProblem) {
    osc::HookRegistry r;
    Hooks s;
    describe(r, s, false);
    s.answer = [] { return 1; };
    s.notify = [](int) {};
    s.plain = [] {};
    r.filled_by("first");
    // A second owner wraps or replaces the first one's answer.
    s.answer = [prev = s.answer] { return prev() + 1; };
    r.filled_by("second");
    EXPECT_TRUE(mentions(r.problems(), "Hooks.answer: filled by first, then replaced by second"));
}

TEST(HookRegistry, AStructMemberLeftOutOfTheDescriptionIsAProblem) {
    osc::HookRegistry r;
    Hooks s;
    s.answer = [] { return 0; };
    {
        osc::HookStruct<Hooks> g(r, "Hooks", s);
        OSC_HOOK(answer);
        OSC_HOOK(plain);
    }
    EXPECT_TRUE(mentions(r.problems(), "Hooks: "));
}

// A test's stand-in belongs to "test" while it is in, then the hook holds its owner's answer
// again; a stand-in for a hook the program leaves empty is a problem.
TEST(HookRegistry, TestStandInsComeAndGoThroughTheRegistry) {
    osc::HookRegistry r;
    Hooks s;
    describe(r, s, true);
    s.answer = [] { return 1; };
    s.plain = [] {};
    r.filled_by("owner");
    ASSERT_TRUE(r.problems().empty());
    int notified = 0;
    {
        osc::test::TestHooks fakes(r);
        fakes.install(s.answer, [] { return 7; });
        fakes.install(s.answer, [] { return 8; });  // nested: the newest answers
        fakes.install(s.plain, nullptr);
        EXPECT_EQ(s.answer(), 8);
        EXPECT_EQ(s.plain, nullptr);
        r.filled_by("a later step");  // a stand-in is no step's answer
        EXPECT_EQ(r.fakes(), (std::vector<std::string>{"Hooks.answer", "Hooks.answer", "Hooks.plain"}));
        EXPECT_TRUE(mentions(r.problems(), "Hooks.plain: empty, with no owner and no reason"));
        fakes.install(s.notify, [&](int v) { notified += v; });
        s.notify(2);
        EXPECT_TRUE(mentions(r.problems(),
                             "Hooks.notify: a test answers it, but the program leaves it empty (nobody listens on this model)"));
    }
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(s.answer(), 1);
    EXPECT_FALSE(s.notify);
    EXPECT_NE(s.plain, nullptr);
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

Filled lower_fill() {
    return {.answer = [] { return 1; }, .notify = [](int) {}, .seam = nullptr, .slots = {[] {}, nullptr, [] {}}};
}
Filled upper_fill() {
    Filled f = lower_fill();
    f.notify = [](int) {};
    return f;
}

void describe_filled(osc::HookRegistry& r, Filled& held, const Filled& lower, const Filled& upper) {
    osc::FilledStruct<Filled> g(r, "Filled", held, {{"lower() in a.cpp", &lower}, {"upper() in b.cpp", &upper}});
    Filled::hooks(g);
}

TEST(HookRegistry, AStructFilledWholeNamesTheFillThatSetEachMemberAndCatchesAnyOther) {
    const Filled lower = lower_fill(), upper = upper_fill();
    struct Case {
        const char* what;
        std::function<void(Filled&)> change;
        std::vector<std::string> problems;
    };
    const Case cases[] = {
        {"as filled", [](Filled&) {}, {}},
        {"emptied", [](Filled& f) { f.answer = nullptr; }, {"Filled.answer: empty, with no owner and no reason"}},
        {"replaced from elsewhere", [](Filled& f) { f.answer = [] { return 2; }; },
         {"Filled.answer: holds an answer lower() in a.cpp does not give"}},
        {"the lower fill only", [&](Filled& f) { f = lower; }, {"Filled.notify: holds an answer upper() in b.cpp does not give"}},
        {"a seam filled", [](Filled& f) { f.seam = [] {}; }, {"Filled.seam: declared empty (tests only) but filled"}},
        {"a slot emptied", [](Filled& f) { f.slots[2] = nullptr; }, {"Filled.slots[2]: empty, with no owner and no reason"}},
        {"the empty slot filled", [](Filled& f) { f.slots[1] = [] {}; },
         {"Filled.slots[1]: declared empty (no part sits in the middle slot) but filled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        osc::HookRegistry r;
        Filled held = upper;
        c.change(held);
        describe_filled(r, held, lower, upper);
        EXPECT_EQ(r.problems(), c.problems);
    }

    osc::HookRegistry r;
    Filled held = upper;
    describe_filled(r, held, lower, upper);
    std::FILE* f = std::tmpfile();
    r.print(f);
    std::rewind(f);
    std::string text(4096, '\0');
    text.resize(std::fread(&text[0], 1, text.size(), f));
    std::fclose(f);
    EXPECT_NE(text.find("hook Filled.answer: lower() in a.cpp\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Filled.notify: upper() in b.cpp\n"), std::string::npos) << text;
    EXPECT_NE(text.find("hook Filled.seam: empty: tests only (left so by upper() in b.cpp)\n"), std::string::npos) << text;
    // A test's stand-in answers in place of the fill, and gives the hook back.
    {
        osc::test::TestHooks fakes(r);
        fakes.install(held.answer, [] { return 7; });
        EXPECT_TRUE(r.problems().empty());
    }
    EXPECT_TRUE(r.problems().empty());
}

} // namespace
