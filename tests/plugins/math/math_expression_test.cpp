// Advanced math: the editor grammar, the compiler's precedence and vocabulary, the node values
// and validity rule, and the FIR design and filtering of the math filters.
#include "plugins/math/MathControl.h"
#include "plugins/math/MathOpt.h"
#include "plugins/math/math_expression_cache.h"
#include "plugins/math/math_grammar.h"
#include "plugins/math/mso_exp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

// ---- grammar -------------------------------------------------------------------------------

struct GrammarCase {
    const char* text;
    bool split;
    bool pass;
    int position;  // of the failure
};

TEST(MathGrammar, TheEditorRulesAcceptAndRejectAtTheOffendingToken) {
    const GrammarCase cases[] = {
        {"-C1*2", true, true, 0},         {"*C1", true, false, 0},       {".5", true, false, 0},
        {"C1+", true, false, 1},          {"sqrt(", true, false, 0},     {"C1)", true, false, 255},
        {"sqrt(-C1)", true, true, 0},     {"(-C1)", true, true, 0},      {"sqrt(*C1)", true, false, 1},
        {"(*C1)", true, false, 1},        {"()", true, false, 1},        {"C1C2", true, false, 1},
        {"1.5", true, true, 0},           {"1..5", true, false, 2},      {"C1.5", true, false, 1},
        {"12", true, true, 0},            {"C1", true, true, 0},         {"7", true, true, 0},
        {"(", true, false, 0},            {"C1\xE2\x89\xA5" "C2", true, true, 0},
        {"C1 + C2", false, false, 0},     {"", true, false, 255},
    };
    for (const GrammarCase& c : cases) {
        std::vector<input_factor> tokens;
        EXPECT_EQ(MathControl::split_expression(c.text, tokens), c.split) << c.text;
        if (!c.split) {
            EXPECT_TRUE(tokens.empty()) << c.text;
            continue;
        }
        std::uint8_t pos = 77;
        EXPECT_EQ(MathControl::check_expression(tokens, &pos), c.pass) << c.text;
        if (!c.pass) {
            EXPECT_EQ(pos, c.position) << c.text;
        }
    }
}

TEST(MathGrammar, TokensAreSplitByTheirTables) {
    std::vector<input_factor> t;
    ASSERT_TRUE(split_expression("sinc(M2)!=1.5", t));
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0].text, "sinc(");
    EXPECT_EQ(t[0].type, input_factor::function);
    EXPECT_EQ(t[1].text, "M2");
    EXPECT_EQ(t[3].text, "!=");
    EXPECT_EQ(t[3].type, input_factor::op);
    EXPECT_EQ(IsOperator("\xE2\x89\xA4" "x"), 3) << "a three-byte UTF-8 operator";
    EXPECT_EQ(IsFun("cos(C1)"), 4);
    EXPECT_EQ(IsChan("C5"), 0);
}

// ---- compiler and evaluator -----------------------------------------------------------------

double eval(const wchar_t* text, std::vector<double> sources = {}, bool* valid_out = nullptr) {
    mso_exp::cExpression e(text);
    EXPECT_TRUE(e.compiled()) << std::string(text, text + std::wcslen(text));
    double values[mso_exp::cExpression::kValues] = {};
    for (std::size_t i = 0; i < sources.size(); ++i)
        values[i] = sources[i];
    e.reset(1e-6);
    bool valid = false;
    const double v = e.evaluate(values, &valid);
    if (valid_out)
        *valid_out = valid;
    return v;
}

TEST(MathCompiler, PrecedenceAndAssociativityFollowThePriorityTable) {
    struct Row {
        const wchar_t* text;
        std::vector<double> c;
        double want;
    } rows[] = {
        {L"-C1*2", {3}, -6},
        {L"2*(-C1)", {3}, -6},
        {L"1.2.3", {}, 1.2},
        {L"C1+C2*C3", {1, 2, 3}, 7},
        {L"C1-C2-C3", {10, 3, 2}, 5},
        {L"C1==C2!=C3", {1, 0, 0}, 0},  // 1 == (0 != 0)
        {L"C1==C2!=C3", {0, 1, 1}, 1},  // 0 == (1 != 1)
        {L"2^3^2", {}, 64},
        {L"sinc(C1)", {0}, 1},
        {L"sinc(3.14159265)", {}, 0},
        {L"sign(0-0.5)", {}, -1},
        {L"2^0.5", {}, std::sqrt(2.0)},
        {L"(C1>0)&&(C2>0)", {1, 2}, 1},
        {L"(C1>0)&&(C2>0)", {1, -2}, 0},
        {L"C1/C1", {0}, 1},
        {L"1/(1/0)", {}, 0},
        {L"  C1+1", {1}, 2},
        {L"M2+Ref2", {0, 0, 0, 0, 0, 4, 0, 0, 0, 5}, 9},
    };
    for (const Row& r : rows) {
        bool valid = false;
        EXPECT_NEAR(eval(r.text, r.c, &valid), r.want, 1e-6) << std::string(r.text, r.text + std::wcslen(r.text));
        EXPECT_TRUE(valid);
    }
    mso_exp::cExpression ref(L"Ref2*2");
    EXPECT_TRUE(ref.uses_source(9));
    EXPECT_FALSE(ref.uses_source(1));
    for (const wchar_t* bad : {L"C5", L"C1 + C2", L"C1\u2265C2", L"!(C1)"})
        EXPECT_FALSE(mso_exp::cExpression(bad).compiled());
}

TEST(MathEvaluator, DomainErrorsInvalidateOnlyTheirPoints) {
    bool valid = true;
    eval(L"ln(C1)", {0}, &valid);
    EXPECT_FALSE(valid);
    eval(L"sqrt(C1)", {-1}, &valid);
    EXPECT_FALSE(valid);
    EXPECT_NEAR(eval(L"sqrt(C1)", {4}, &valid), 2, 1e-12);
    EXPECT_TRUE(valid);
}

TEST(MathEvaluator, IntegralAndDifferenceRestartWithEveryRecord) {
    mso_exp::cExpression intg(L"intg(C1)");
    mso_exp::cExpression twice(L"2*intg(C1)");
    mso_exp::cExpression diff(L"diff(C1)");
    double v[mso_exp::cExpression::kValues] = {};
    bool ok = false;
    for (int record = 0; record < 2; ++record) {
        intg.reset(1e-6);
        twice.reset(1e-6);
        diff.reset(1e-6);
        for (int i = 0; i < 5; ++i) {
            v[0] = 1.0;
            EXPECT_NEAR(intg.evaluate(v, &ok), (i + 1) * 1e-6, 1e-15);
            EXPECT_NEAR(twice.evaluate(v, &ok), 2 * (i + 1) * 1e-6, 1e-15);
            v[0] = 1e-3 * i;  // a 1 mV per point ramp
            EXPECT_NEAR(diff.evaluate(v, &ok), i == 0 ? 0 : 1000, 1e-6);
        }
    }
}

TEST(MathEvaluator, ABareFunctionOrBracketsOnlyNeverReachAMissingOperand) {
    // A stored "sqrt" (the editor refuses it, the compiler takes it): value 0, no crash.
    bool valid = false;
    EXPECT_EQ(eval(L"sqrt", {}, &valid), 0);
    EXPECT_TRUE(valid);
    EXPECT_EQ(eval(L"sqrt+C1", {2}, &valid), 2) << "the bare function is 0";
    EXPECT_EQ(eval(L"C1+", {2}, &valid), 0) << "an operator missing an operand is 0";
    // "()" compiles to nothing to evaluate: the cache gives none, the channel draws nothing.
    mso_exp::cExpression empty(L"()");
    EXPECT_TRUE(empty.compiled());
    EXPECT_FALSE(empty.evaluable());
    std::lock_guard<std::mutex> lk(math_expression_mutex());
    EXPECT_EQ(get_compiled_expression(L"()", 4), nullptr);
}

TEST(MathCompileCache, TheSameTextCompilesOnceAndEmptyTextsGiveNone) {
    std::lock_guard<std::mutex> lk(math_expression_mutex());
    EXPECT_EQ(get_compiled_expression(nullptr, 5), nullptr);
    EXPECT_EQ(get_compiled_expression(L"", 5), nullptr);
    const int before = compiled_expression_count();
    mso_exp::cExpression* a = get_compiled_expression(L"C1*C2", 5);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(get_compiled_expression(L"C1*C2", 5), a);
    EXPECT_EQ(compiled_expression_count(), before + 1);
    EXPECT_EQ(get_compiled_expression(L"C1 * C2", 5), nullptr);
    EXPECT_EQ(get_compiled_expression(L"C1 * C2", 5), nullptr);
    EXPECT_EQ(compiled_expression_count(), before + 2) << "a failed text is not compiled again";
    EXPECT_EQ(get_compiled_expression(L"C1", 3), nullptr) << "not a math channel";
}

// ---- filters -------------------------------------------------------------------------------

TEST(MathFirDesign, LowPassTapsSumToUnityAndTheOthersAreRaw) {
    float h[117];
    MathOpt::make_fir(0, h, 116, 0.01, 0.3);
    EXPECT_NEAR(std::fabs(std::accumulate(h, h + 117, 0.0)), 1.0, 1e-5);
    float k[4][81];
    for (int kind = 1; kind <= 3; ++kind) {
        MathOpt::fir_design(kind, k[kind], 80, 0.2, 0.5);
        EXPECT_FLOAT_EQ(k[kind][0], 0.0f) << "the Hann window ends at 0";
    }
    EXPECT_GT(std::fabs(std::accumulate(k[1], k[1] + 81, 0.0) - 1.0), 1e-3);
    EXPECT_GT(std::fabs(std::accumulate(k[2], k[2] + 81, 0.0) - 1.0), 1e-3);
    // The band-stop is the band-pass inverted around its centre tap.
    for (int j = 0; j <= 80; ++j)
        EXPECT_NEAR(k[3][j], j == 40 ? 1 - k[2][j] : -k[2][j], 1e-6) << j;
    float untouched[3] = {7, 7, 7};
    MathOpt::make_fir(0, untouched, 0, 0.1, 0.2);
    MathOpt::fir_design(4, untouched, 2, 0.1, 0.2);
    MathOpt::fir_design(0, untouched, -1, 0.1, 0.2);
    EXPECT_EQ(untouched[0], 7);
}

} // namespace
