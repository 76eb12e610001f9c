// Group registry, group and entry matching with header-integer and key captures.
#include <cstring>
#include <string>
#include <vector>

#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_match.h"
#include "tests/plugins/scpi/scpi_session_fixture.h"

using RegistryTest = ScpiSession;

TEST_F(RegistryTest, HeaderIntegersGoFirstInTheSlots) {
    struct Case {
        const char* msg;
        const char* handler;
        std::vector<int> captured;
    } cases[] = {
        {":CHAN2:SCAL?\n", "scpi_channel_scale", {2}},
        {":channel12:scal?\n", "scpi_channel_scale", {12}},
        {":CHANnel:SCAL?\n", "scpi_channel_scale", {SCPI_SUFFIX_NONE}},
        {":MATH1:SOURce2?\n", "scpi_math_source", {1, 2}},
        {":TRIGger1:POSition?\n", "scpi_test_trigger_position", {1}},
        {":KEY:CH1:LOCK?\n", "scpi_key_lock", {32}},
        {":KEY:SINGle:LOCK?\n", "scpi_key_lock", {1}},
        {":KEY:LOCK?\n", "scpi_key_all_lock", {}},
    };
    for (const Case& c : cases) {
        rec().calls.clear();
        send(c.msg);
        ASSERT_EQ(rec().calls.size(), 1u) << c.msg;
        const scpi_test::Call& call = rec().calls[0];
        EXPECT_EQ(call.handler, c.handler) << c.msg;
        ASSERT_EQ(call.value_count, static_cast<int>(c.captured.size())) << c.msg;
        for (size_t i = 0; i < c.captured.size(); ++i) {
            EXPECT_EQ(call.values[i].kind, SCPI_VAL_SUFFIX) << c.msg;
            EXPECT_EQ(call.values[i].integer, c.captured[i]) << c.msg;
        }
    }
    take_errors();
}

TEST_F(RegistryTest, ParametersFollowTheCaptures) {
    send(":MATH1:SOUR2 7\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].value_count, 3);
    EXPECT_EQ(rec().calls[0].values[2].number, 7.0);
}

TEST_F(RegistryTest, HeadersNoEntryTakes) {
    const char* msgs[] = {
        ":TRIGger:POSition?\n", // claimed by its group, which has no such entry
        ":CHAN:SCA?\n",         // neither the long nor the short form
        ":CHANN1:SCAL?\n",      // between the two forms
        ":KEY:CH3:LOCK?\n",     // a key node the entry does not offer
        ":TEST:A\n",            // query-only entry in set form
        ":ACQ:TYPE:\n",         // incomplete header
        "*IDN\n",               // query-only common command in set form
    };
    for (const char* m : msgs) {
        send(m);
        EXPECT_EQ(error_codes(), std::vector<int>{-113}) << m;
    }
    EXPECT_TRUE(rec().calls.empty());
}

TEST_F(RegistryTest, RegistrationRules) {
    static const scpi_cmd_entry_t table[] = {{nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0}};
    EXPECT_EQ(scpi_cmd_registry_add(nullptr, 0, ":ACQuire", table), -1) << "a name is registered once";
    EXPECT_EQ(scpi_cmd_registry_add(nullptr, 20, ":ZZTest", table), -1);
    EXPECT_EQ(scpi_cmd_registry_add(nullptr, 5, ":ZZTest", table), 0) << "slots 1 to 19 add nothing";
    EXPECT_EQ(scpi_cmd_registry_lookup("ZZTEST", 6, scpi_group_match), scpi_cmd_registry_lookup("X", 1, scpi_group_match))
        << "falls back like any unknown group";
    EXPECT_EQ(scpi_cmd_registry_lookup(nullptr, 3, scpi_group_match), nullptr);
}

TEST_F(RegistryTest, JsonListKeepsTheFixedGroupOrder) {
    char small[16];
    EXPECT_EQ(scpi_cmd_registry_list_json(small, sizeof small), 0);

    std::vector<char> buf(65536);
    ASSERT_EQ(scpi_cmd_registry_list_json(buf.data(), buf.size()), 1) << "the failed call released the registry";
    const std::string json(buf.data());
    EXPECT_EQ(json.rfind("[\"*IDN?\",\"*OPC[?]\"", 0), 0u);
    EXPECT_EQ(json.back(), ']');
    // Registered in reverse; listed in the fixed order.
    const char* order[] = {"TEST:NOCallback", ":ACQuire:TYPE[?]", ":CHANnel#:SCALe[?]", ":KEY:LOCK?",
                           ":MATH#:SOURce#[?]", ":SYSTem:ERRor?", ":TRIGger:MODE[?]"};
    size_t last = 0;
    for (const char* p : order) {
        const size_t at = json.find(std::string("\"") + p + "\"");
        ASSERT_NE(at, std::string::npos) << p;
        EXPECT_GT(at, last) << p;
        last = at;
    }
}

TEST(ScpiMatch, ChoiceFind) {
    static const scpi_choice_t list[] = {{"NORMal", 0}, {"PEAK", 1}, {"AVERage", 2}, {"AVER", 2}, {"1", 1}};
    struct Case {
        const char* word;
        int index;
    } cases[] = {{"NORMAL", 0}, {"normal", 0}, {"NORM", 0}, {"NOR", -1},  {"NORMA", -1},
                 {"aver", 2},   {"PEAKS", -1}, {"1", 4},    {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(scpi_choice_find(list, 5, c.word, strlen(c.word)), c.index) << c.word;
}

TEST(ScpiMatch, OptionalNodesAndQueryForms) {
    scpi_context_t* ctx = static_cast<scpi_context_t*>(calloc(1, sizeof(scpi_context_t)));
    ctx->suffix_default = SCPI_SUFFIX_NONE;
    struct Case {
        const char* pattern;
        const char* header;
        bool match;
    } cases[] = {
        {":TRIGger[:EDGE]:SOURce[?]", ":TRIG:SOUR", true},
        {":TRIGger[:EDGE]:SOURce[?]", ":TRIG:EDGE:SOUR?", true},
        {":TRIGger[:EDGE]:SOURce[?]", ":TRIG:EDGE", false},
        {":SYSTem:ERRor[:NEXT]?", "SYST:ERR?", true},
        {":SYSTem:ERRor[:NEXT]?", "SYST:ERR:NEXT?", true},
        {":SYSTem:ERRor[:NEXT]?", "SYST:ERR", false},
        {"[:MEASure]:ITEM?", ":ITEM?", true},
        {"[:MEASure]:ITEM?", ":MEAS:ITEM?", true},
        {"CURSor:XY:DELTa:RADius[?]", ":CURS:XY:DELT:RAD", true},
        {":RUN", ":RUN?", false},
        {":RUN", ":run", true},
    };
    for (const Case& c : cases) {
        ctx->value_count = 0;
        EXPECT_EQ(scpi_entry_match(ctx, nullptr, c.pattern, c.header, strlen(c.header)), c.match)
            << c.pattern << " / " << c.header;
    }
    free(ctx);
}
