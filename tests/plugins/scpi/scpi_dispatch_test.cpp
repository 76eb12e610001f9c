// Typed parameters, the dispatcher's refusals and the reply formats of query results.
#include <cmath>
#include <cstring>
#include <string>

#include "tests/plugins/scpi/scpi_session_fixture.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"

using DispatchTest = ScpiSession;
using scpi_test::Answer;

TEST_F(DispatchTest, QueryReplyFormats) {
    struct Case {
        const char* name;
        Answer answer;
        const char* msg;
        const char* reply;
    } cases[] = {
        {"long spelling first", Answer::of_enum(0), ":ACQuire:TYPE?\n", "NORMal\r\n"},
        {"later value", Answer::of_enum(2), ":ACQ:TYPE?\n", "AVERage\r\n"},
        {"digit choices", Answer::of_enum(1), ":KEY:CH1:LOCK?\n", "1\r\n"},
        {"number", Answer::of_double(0.0005), ":TEST:NUMB?\n", "5.000000e-04\r\n"},
        {"number with unit", Answer::of_double(0.0005, SCPI_UNIT_HERTZ), ":TEST:NUMB?\n", "5.000000e-04 HZ\r\n"},
        {"integer", Answer::of_int(-42), ":TEST:NUMB?\n", "-42\r\n"},
        {"string as written", Answer::of_string("abc"), ":TEST:NUMB?\n", "abc"},
        {"unset result", Answer::unset(), ":TEST:NUMB?\n", ""},
    };
    for (const Case& c : cases) {
        rec().answer = c.answer;
        EXPECT_EQ(send(c.msg), c.reply) << c.name;
        EXPECT_TRUE(error_codes().empty()) << c.name;
    }
}

TEST_F(DispatchTest, ChoiceValueWithoutNameFails) {
    rec().answer = Answer::of_enum(7);
    EXPECT_EQ(send(":ACQ:TYPE?\n"), "");
    EXPECT_EQ(error_codes(), std::vector<int>{-200});
}

TEST_F(DispatchTest, NumbersWithUnits) {
    struct Case {
        const char* param;
        double number;
        int unit;
        std::vector<int> errors;
    } cases[] = {
        {"10mV", 0.01, SCPI_UNIT_VOLT, {}},
        {"1 KHZ", 1000.0, SCPI_UNIT_HERTZ, {}},
        {"2.5e3", 2500.0, 0, {}},
        {"-1.5 E -3 s", -1.5e-3, SCPI_UNIT_SECOND, {}},
        {"#HFF", 255.0, 0, {}},
        {"#b101", 5.0, 0, {}},
        {"5 FOO", 5.0, 0, {-131}},
    };
    for (const Case& c : cases) {
        rec().reset();
        send(std::string(":TEST:NUMB ") + c.param + "\n");
        ASSERT_EQ(rec().calls.size(), c.errors.empty() ? 1u : 0u) << c.param;
        EXPECT_EQ(error_codes(), c.errors) << c.param;
        if (c.errors.empty()) {
            const scpi_value_t& v = rec().calls[0].values[0];
            EXPECT_EQ(v.kind, SCPI_VAL_NUMBER) << c.param;
            EXPECT_DOUBLE_EQ(v.number, c.number) << c.param;
            EXPECT_EQ(v.unit, c.unit) << c.param;
        }
    }
}

// An entry that measures a quantity takes its own units and plain numbers; a unit of another
// quantity is refused with the unknown unit's error, and the handler never sees the value.
TEST_F(DispatchTest, UnitsOfAnotherQuantityAreRefused) {
    struct Case {
        const char* param;
        double number; // when taken
        std::vector<int> errors;
    } cases[] = {
        {"2e-4", 2e-4, {}},
        {"1 MS", 1e-3, {}},
        {"5 us", 5e-6, {}},
        {"1 KHZ", 0, {-131}},
        {"10mV", 0, {-131}},
        {"3 DB", 0, {-131}},
        {"5 FOO", 0, {-131}},
    };
    for (const Case& c : cases) {
        rec().reset();
        send(std::string(":TEST:TIM ") + c.param + "\n");
        ASSERT_EQ(rec().calls.size(), c.errors.empty() ? 1u : 0u) << c.param;
        EXPECT_EQ(error_codes(), c.errors) << c.param;
        if (c.errors.empty()) {
            EXPECT_DOUBLE_EQ(rec().calls[0].values[0].number, c.number) << c.param;
        }
    }
}

// What a row's numbers measure decides which units it takes, parameter by parameter: a percent
// row reads PCT as percent, a count takes no unit, a row naming a quantity per parameter holds
// each to its own, the last one named for those after it. A refused number reaches no handler.
TEST_F(DispatchTest, EachParameterIsHeldToItsRowsQuantity) {
    struct Case {
        const char* message;
        std::vector<double> numbers; // what the handler reads, when it runs
        std::vector<int> errors;
    } cases[] = {
        {":TEST:PERC 50\n", {50}, {}},
        {":TEST:PERC 50 PCT\n", {50}, {}},
        {":TEST:PERC 5000 PPM\n", {0.5}, {}},
        {":TEST:PERC 50 V\n", {}, {-131}},
        {":TEST:COUN 7\n", {7}, {}},
        {":TEST:COUN 7 HZ\n", {}, {-131}},
        {":TEST:CORN 2 NS,500 MV\n", {2e-9, 0.5}, {}},
        {":TEST:CORN 2 NS,500 MV,1 V\n", {2e-9, 0.5, 1}, {}},
        {":TEST:CORN 2 NS,1 MS\n", {}, {-131}},
        {":TEST:CORN 500 MV,2 NS\n", {}, {-131}},
        {":TEST:CORN 2 NS,500 MV,1 MS\n", {}, {-131}},
    };
    for (const Case& c : cases) {
        rec().reset();
        send(c.message);
        EXPECT_EQ(error_codes(), c.errors) << c.message;
        ASSERT_EQ(rec().calls.size(), c.errors.empty() ? 1u : 0u) << c.message;
        if (!c.errors.empty())
            continue;
        ASSERT_EQ(rec().calls[0].value_count, static_cast<int>(c.numbers.size())) << c.message;
        for (size_t i = 0; i < c.numbers.size(); ++i)
            EXPECT_NEAR(rec().calls[0].values[i].number, c.numbers[i], c.numbers[i] * 1e-12) << c.message;
    }
}

// The handler contract turns unusable values into -222 and wrong counts into -226.
TEST_F(DispatchTest, ContractErrors) {
    struct Case {
        const char* msg;
        std::vector<int> errors;
        bool handler_called;
    } cases[] = {
        {":TEST:CONT MAX\n", {-222}, true},    // special word: no numeric read
        {":TEST:CONT +5\n", {-226}, true},     // a leading plus sign is not a word
        {":TEST:CONT 1,2\n", {-226}, true},    // too many values
        {":TEST:CONT BOGUS\n", {-224}, false}, // not a special word
        {":TEST:CONT 3\n", {}, true},
    };
    for (const Case& c : cases) {
        rec().calls.clear();
        send(c.msg);
        EXPECT_EQ(error_codes(), c.errors) << c.msg;
        EXPECT_EQ(!rec().calls.empty(), c.handler_called) << c.msg;
    }
    EXPECT_EQ(send(":TEST:CONT?\n"), "3.000000e+00\r\n");
}

TEST_F(DispatchTest, ChoiceParameters) {
    send(":CHAN2:DISP ON \n");
    ASSERT_EQ(rec().calls.size(), 1u) << "the value is still applied";
    EXPECT_EQ(rec().calls[0].values[1].integer, 1);
    EXPECT_EQ(error_codes(), std::vector<int>{-103});

    rec().calls.clear();
    send(":ACQ:TYPE norm\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].values[0].kind, SCPI_VAL_CHOICE);
    EXPECT_EQ(rec().calls[0].values[0].integer, 0);

    rec().calls.clear();
    send(":ACQ:TYPE NORMA\n");
    EXPECT_TRUE(rec().calls.empty()) << "a word outside a choice-only list never reaches the handler";
    EXPECT_EQ(error_codes(), std::vector<int>{-101});
}

TEST_F(DispatchTest, Separators) {
    send(":TEST:NUMB 1, 2\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].value_count, 2);
    EXPECT_TRUE(error_codes().empty());

    rec().calls.clear();
    send(":TEST:STR \"a\" ,\"b\"\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].strings, std::vector<std::string>{"a"});
    EXPECT_EQ(error_codes(), std::vector<int>{-103});
}

TEST_F(DispatchTest, EntryWithoutParametersRefusesOne) {
    send(":TEST:NONE 1\n");
    EXPECT_TRUE(rec().calls.empty());
    EXPECT_EQ(error_codes(), std::vector<int>{-200});
}

TEST_F(DispatchTest, StringsNeverPassTheTwentySlots) {
    std::string list;
    for (int i = 1; i <= 21; ++i)
        list += (i > 1 ? "," : "") + std::string("\"s") + std::to_string(i) + "\"";

    // Twenty strings fill the slots; the 21st is left unread.
    send(":TEST:STR " + list + "\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].value_count, 20);
    EXPECT_EQ(rec().calls[0].strings.back(), "s20");
    EXPECT_EQ(error_codes(), std::vector<int>{-108});

    // With the header integer in slot 0, the 20th string finds no slot.
    rec().calls.clear();
    send(":CHAN1:LAB " + list + "\n");
    EXPECT_TRUE(rec().calls.empty());
    EXPECT_EQ(error_codes(), std::vector<int>{-200});
}

TEST_F(DispatchTest, BusySessionRefusesEveryCommand) {
    scpi_set_opc_pending(ctx(), 1);
    send(":ACQ:TYPE?;:TEST:NUMB 1;*IDN?\n");
    EXPECT_TRUE(rec().calls.empty());
    EXPECT_EQ(error_codes(), (std::vector<int>{-200, -200, -200}));
}

TEST(ScpiValues, StringReadNeedsRoomForTheText) {
    scpi_context_t* ctx = static_cast<scpi_context_t*>(calloc(1, sizeof(scpi_context_t)));
    scpi_value_set_string(&ctx->values[0], "hello", 5);
    ctx->value_count = 1;
    char small[5];
    memset(small, '#', sizeof small);
    EXPECT_FALSE(scpi_param_get_string(ctx, 0, small, sizeof small));
    EXPECT_EQ(small[0], '#') << "a refused read leaves the destination alone";
    char fits[6];
    EXPECT_TRUE(scpi_param_get_string(ctx, 0, fits, sizeof fits));
    EXPECT_STREQ(fits, "hello");
    int n = 0;
    EXPECT_FALSE(scpi_param_get_int(ctx, 0, &n));
    EXPECT_FALSE(scpi_param_get_string(ctx, 1, fits, sizeof fits)) << "past value_count";
    scpi_values_reset(ctx);
    free(ctx);
}

TEST(ScpiValues, SettersAndIndexChecks) {
    scpi_value_t v;
    scpi_value_set_double(&v, 3e10, 0);
    EXPECT_EQ(v.integer, INT32_MAX);
    scpi_value_set_double(&v, -2.7, 0);
    EXPECT_EQ(v.integer, -2);
    scpi_value_set_double(&v, std::nan(""), 0);
    EXPECT_EQ(v.integer, 0);
    EXPECT_EQ(scpi_channel_index(1), 0);
    EXPECT_EQ(scpi_channel_index(12), 11);
    EXPECT_EQ(scpi_channel_index(13), -1);
    EXPECT_EQ(scpi_channel_index(SCPI_SUFFIX_NONE), -1);
    EXPECT_EQ(scpi_index_check(18), 18);
    EXPECT_EQ(scpi_index_check(-1), -1);
}
