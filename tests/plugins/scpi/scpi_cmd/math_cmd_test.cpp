// The ":MATH#" and ":FUNCtion" groups over an in-memory session on the simulated board with the
// math controller: header numbers and counts, the settings rows, sources by their second
// number, selection, the expression through the editor's grammar, bounded texts, the reply
// endings of each query and the quantised filter cut-off.
#include <cmath>
#include <string>
#include <vector>

#include "plugins/math/MathControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "tests/plugins/scpi/scpi_cmd/analysis_session.h"

namespace {

class MathCmd : public AnalysisSession {
protected:
    void SetUp() override {
        AnalysisSession::SetUp();
        mc = get_math_controller();
        ASSERT_NE(mc, nullptr);
        errors();
    }
    MathControl* mc = nullptr;
};

TEST_F(MathCmd, RefusalsByHeaderNumberCountAndKind) {
    const std::string long_label = ":MATH1:LAB \"" + std::string(600, 'L') + "\"\n";
    const std::string long_expr = ":MATH1:EXPR \"C1+" + std::string(97, '1') + "\"\n";
    struct Row {
        std::string cmd;
        int error;
    } rows[] = {
        {":MATH5:DISP ON\n", -108},         {":MATH12:SCAL?\n", -108},       {":MATH5:MOD BAS\n", -108},
        {":MATH6:LAB:ENAB ON\n", -108},     {":MATH5:FILT:TYPE LP\n", -108}, {":MATH9:FILT:FREQ:HIGH 1000\n", -108},
        {":MATH6:FILT:FREQ:LOW?\n", -108},  {":MATH0:MOD BAS\n", -222},      {":MATH13:EXPR?\n", -222},
        {":MATH1:MOD \"BAS\"\n", -222},     {":MATH1:SOUR19 CHAN1\n", -222}, {":MATH1:SOUR3?\n", -222},
        {":MATH2:SEL ON\n", -226},          {":MATH1:DISP? 1\n", -226},      {":MATH1:OFFS 1,2\n", -226},
        {long_label, -222},                 {long_expr, -222},               {":MATH1:EXPR 5\n", -222},
        {":MATH1:EXPR \"C1+\"\n", -200},    {":MATH1:EXPR \"C1?C2\"\n", -200},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(send(r.cmd), "") << r.cmd.substr(0, 40);
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.cmd.substr(0, 40);
    }
}

TEST_F(MathCmd, SettingsReadBack) {
    struct Row {
        const char* set;
        const char* query;
        const char* reply;
    } rows[] = {
        {":MATH1:DISP ON\n", ":MATH1:DISP?\n", "1\r\n"},
        {":MATH1:DISP OFF\n", ":MATH1:DISP?\n", "0\r\n"},
        {":MATH1:MOD ADV\n", ":MATH1:MOD?\n", "ADVance\r\n"},
        {":MATH1:OPER MULT\n", ":MATH1:OPER?\n", "MULTiply\r\n"},
        {":MATH1:SOUR2 CHAN3\n", ":MATH1:SOUR2?\n", "CHANnel3\r\n"},
        {":MATH1:SOUR1 CHAN4\n", ":MATH1:SOUR1?\n", "CHANnel4\r\n"},
        {":MATH1:INDP ON\n", ":MATH3:INDP?\n", "1\r\n"},
        {":MATH1:INDP OFF\n", ":MATH1:INDP?\n", "0\r\n"},
        {":MATH1:LAB:ENAB ON\n", ":MATH1:LAB:ENAB?\n", "1\r\n"},
        {":MATH1:RANG SCR\n", ":MATH1:RANG?\n", "SCReen\r\n"},
        {":MATH2:FILT:TYPE BS\n", ":MATH2:FILT:TYPE?\n", "BS\r\n"},
        {":MATH1:MOD BAS\n", ":MATH1:MOD?\n", "BASic\r\n"},
    };
    for (const Row& r : rows) {
        send(r.set);
        EXPECT_EQ(send(r.query), r.reply) << r.set;
        EXPECT_EQ(errors(), std::vector<int>{}) << r.set;
    }
    // A source number other than 1 and 2 sets nothing.
    send(":MATH1:SOUR3 CHAN1\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_EQ(mc->get_src1(4), 3);
    EXPECT_EQ(mc->get_src2(4), 2);
}

TEST_F(MathCmd, SelectTakesNoValueAndKeepsMathChannels) {
    send(":MATH2:SEL\n");
    EXPECT_EQ(mc->get_math_active_ch(), 5);
    EXPECT_EQ(send(":MATH2:SEL?\n"), "1\r\n");
    EXPECT_EQ(send(":MATH1:SEL?\n"), "0\r\n");
    send(":MATH9:SEL\n");
    EXPECT_EQ(mc->get_math_active_ch(), 7) << "beyond MATH4 selects MATH4";
    send(":MATH1:SEL\n");
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(MathCmd, ExpressionIsCheckedAndAnsweredAsStored) {
    send(":MATH1:EXPR \"C1+C2\"\n");
    EXPECT_EQ(errors(), std::vector<int>{});
    EXPECT_EQ(send(":MATH1:EXPR?\n"), "C1+C2\r\n");
    send(":MATH1:EXPR \"C1+*C2\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_EQ(send(":MATH1:EXPR?\n"), "C1+C2\r\n") << "a refused expression leaves the stored one";
    const std::string longest = "C1+" + std::string(96, '1');
    send(":MATH1:EXPR \"" + longest + "\"\n");
    EXPECT_EQ(send(":MATH1:EXPR?\n"), longest + "\r\n") << "99 characters fit";
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(MathCmd, QueryRepliesEndAsEachRowWrites) {
    send(":MATH1:LAB \"ABCDEFGHIJKLMNOPQRST\"\n");
    send(":MATH1:UNIT \"V/s\"\n");
    const std::string scale = send(":MATH1:SCAL?\n");
    const std::string offset = send(":MATH1:OFFS?\n");
    EXPECT_TRUE(scale.size() > 2 && scale.back() == '\n' && scale[scale.size() - 2] != '\r') << scale;
    EXPECT_TRUE(offset.size() > 2 && offset.back() == '\n' && offset[offset.size() - 2] != '\r') << offset;
    EXPECT_EQ(send(":MATH1:LAB?\n"), "ABCDEFGHIJKLMNOP\r\n") << "16 characters kept";
    EXPECT_EQ(send(":MATH1:UNIT?\n"), "V/s");
    // Beyond MATH4 the label reaches REFA..REFD and FFT1..FFT4; the unit reaches nothing.
    send(":MATH9:LAB \"SPEC\"\n");
    EXPECT_EQ(send(":MATH9:LAB?\n"), "SPEC\r\n");
    send(":MATH5:UNIT \"A\"\n");
    EXPECT_EQ(send(":MATH5:UNIT?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(MathCmd, ScaleStepsAndNumbers) {
    YModel* m = get_y_controller()->get_model(4);
    send(":MATH1:SCAL 1\n");
    const int index = m->get_scale();
    send(":MATH1:SCAL UP\n");
    EXPECT_EQ(m->get_scale(), index + 1);
    send(":MATH1:SCAL DOWN\n");
    EXPECT_EQ(m->get_scale(), index);
    EXPECT_EQ(errors(), std::vector<int>{});
}

// A scale at or beyond the table's edges reads the edge, and every answer sent back sets the
// scale it read: the lowest (2e-9 V/div) went to 5e-9 and 10 uV/div to 20 uV/div.
TEST_F(MathCmd, ScaleAnswersSentBackSetTheSameScale) {
    for (const char* value : {"0", "-9e15", "9e15", "1e-5", "2e-9", "0.5"}) {
        send(std::string(":MATH1:SCAL ") + value + "\n");
        const std::string first = send(":MATH1:SCAL?\n");
        send(":MATH1:SCAL " + first);
        EXPECT_EQ(send(":MATH1:SCAL?\n"), first) << value;
    }
    // The scale of a math of a 10X channel is in the volts its source shows.
    YModel* source = get_y_controller()->get_model(0);
    source->set_probe(10, false);
    send(":MATH1:SOUR1 CHAN1;:MATH1:SCAL 1\n");
    EXPECT_EQ(send(":MATH1:SCAL?\n"), "1.000000e+00\n");
    source->set_probe(1, false);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(MathCmd, FilterCutOffIsKeptAsAWholePercentage) {
    const double ref = mc->get_filter_nyquist();
    ASSERT_GT(ref, 0);
    send(":MATH1:FILT:FREQ:LOW " + std::to_string(0.01 * ref) + "\n");
    send(":MATH1:FILT:FREQ:HIGH " + std::to_string(0.033 * ref) + "\n");
    EXPECT_NEAR(std::stod(send(":MATH1:FILT:FREQ:HIGH?\n")), 0.03 * ref, 1e-6 * ref);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(MathCmd, FunctionRowsOnlyCountTheirParameters) {
    struct Row {
        const char* cmd;
        std::vector<int> errors;
    } rows[] = {
        {":FUNC:EXPR 1\n", {}},           {":FUNC:EXPR?\n", {}},          {":FUNC:FILT:FREQ:HIGH?\n", {}},
        {":FUNC:FILT:FREQ:LOW 1,2\n", {-226}}, {":FUNC:MATH:MODE?\n", {}}, {":FUNC:MATH:MODE BAS\n", {-200}},
        {":FUNC:SOUR1\n", {}},            {":FUNC:SOUR1 CHAN1\n", {-200}}, {":FUNC:SOUR1?\n", {-226}},
        {":FUNC:OPER\n", {-226}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(send(r.cmd), "") << r.cmd;
        EXPECT_EQ(errors(), r.errors) << r.cmd;
    }
}

} // namespace
