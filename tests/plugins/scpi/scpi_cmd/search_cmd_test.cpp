// The ":SEARch" group over an in-memory session: times in counts of their families, levels as
// the source channel's thresholds, the engine's two source lines, patterns with one edge, the
// copies with the trigger, the event block; and the empty ":LA" group.
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeLinks.h"
#include "core/logic_analyzer/LogicAnalyzerModel.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_search.h"
#include "plugins/search/search_mark.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

namespace {

constexpr std::int8_t kSearchScale1V = 9;

class SearchCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        if (!get_y_controller())
            create_y_controller();
        y = get_y_controller();
        create_decode_control();
        dc = DecodeControl::instance();
        dc->set_links(decode_core_links(y));
        dc->set_push([](int) { return true; });
        ASSERT_TRUE(create_trigger_control());
        tc = get_trigger_controller();
        search_control_init();
        sc = kel_search_control::instance();
        ASSERT_NE(sc, nullptr);
        la = get_logic_analyzer_control();
        la->model().cells().la_active->set(0, false);
        for (int ch = 0; ch < 4; ++ch) {
            y->get_model(ch)->set_probe(1, false);
            y->get_model(ch)->set_scale(kSearchScale1V, false);
            y->get_model(ch)->set_position(0, false);
            dc->model().set_decode_level_code(ch, 0, 0, false);
            dc->model().set_decode_level_code(ch, 1, 0, false);
        }
        dc->model().set_decode_src(SEARCH_BUS, 0, 0, false);
        dc->model().set_decode_src(SEARCH_BUS, 1, 1, false);
    }
    void TearDown() override {
        la->model().cells().la_active->set(0, false);
        SpecialSession::TearDown();
    }
    std::string ask(const std::string& head) { return send(head + "?\n"); }

    osc::test::TempRoot root;
    YControl* y = nullptr;
    DecodeControl* dc = nullptr;
    TriggerControl* tc = nullptr;
    kel_search_control* sc = nullptr;
    Logic_Analyzer_Control* la = nullptr;
};

TEST_F(SearchCmd, TableAndSwitches) {
    EXPECT_EQ(scpi_search_table_size(), 69);
    EXPECT_STREQ(scpi_search_table()[4].pattern, ":SEARch:EVENt:DATA?");
    send(":SEAR:MODe EDG\n");
    EXPECT_EQ(ask(":SEAR:MOD"), "EDGe\r\n");
    send(":SEAR:MODe SHOL\n");
    EXPECT_EQ(sc->get_search_type(), SEARCH_SETUPHOLD);
    send(":SEAR:ENAB ON;:SEAR:EVEN ON\n");
    EXPECT_EQ(ask(":SEAR:ENAB"), "1\r\n");
    EXPECT_EQ(dc->get_event_list_switch(SEARCH_BUS), DECODE_ON);
    send(":SEAR:ENAB 0\n");
    EXPECT_EQ(dc->get_event_list_switch(SEARCH_BUS), DECODE_OFF) << "switching off closes the list";
    EXPECT_TRUE(errors().empty());
    ask(":SEAR:COPY");
    EXPECT_EQ(errors(), std::vector<int>{-221}) << "a copy has no direction to report";
    send(":LA:X?\n");
    EXPECT_EQ(errors(), std::vector<int>{-113});
    EXPECT_EQ(send(":LA:STATe ON\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-113});
}

TEST_F(SearchCmd, TimesInCountsOfTheirFamily) {
    struct Row {
        const char* set;
        std::uint64_t (*counts)(const kel_search_control&);
        std::uint64_t expect;
        const char* head;
        const char* reply;
    };
    for (const Row& r : {
             Row{":SEAR:PULS:TIM:UPP 10", [](const kel_search_control& s) { return s.get_search_pulse_time_width(1); },
                 2500000000ull, ":SEAR:PULS:TIM:UPP", "4.000000e+00"},
             Row{":SEAR:SLOP:TIM:LOW 1E-9", [](const kel_search_control& s) { return s.get_search_slope_time_width(0); },
                 4, ":SEAR:SLOP:TIM:LOW", "6.400000e-09"},
             Row{":SEAR:RUNT:TIM:LOW 1E-8", [](const kel_search_control& s) { return s.get_search_runt_time_width(0); },
                 2, ":SEAR:RUNT:TIM:LOW", "1.280000e-08"},
             Row{":SEAR:RUNT:TIM:LOW -5", [](const kel_search_control& s) { return s.get_search_runt_time_width(0); },
                 1, ":SEAR:RUNT:TIM:LOW", "6.400000e-09"},
             Row{":SEAR:WIND:TIM 20", [](const kel_search_control& s) { return s.get_search_window_time(); },
                 1562500000ull, ":SEAR:WIND:TIM", "1.000000e+01"},
             Row{":SEAR:SHOL:TIM 1E-6", [](const kel_search_control& s) { return s.get_search_setuphold_time(); },
                 156, ":SEAR:SHOL:TIM", "9.984000e-07"},
         }) {
        send(std::string(r.set) + "\n");
        EXPECT_EQ(r.counts(*sc), r.expect) << r.set;
        EXPECT_EQ(ask(r.head), std::string(r.reply) + "\r\n") << r.set;
    }
    // A bound crossing the other moves both.
    send(":SEAR:PULS:TIM:UPP 2E-6;:SEAR:PULS:TIM:LOW 1E-6\n");
    send(":SEAR:PULS:TIM:LOW 5E-6\n");
    EXPECT_EQ(sc->get_search_pulse_time_width(0), 3125u);
    EXPECT_EQ(sc->get_search_pulse_time_width(1), 3125u);
    for (const auto& [cmd, stored] : std::vector<std::pair<const char*, std::uint32_t>>{
             {":SEAR:NEDG:EDG 0\n", 1}, {":SEAR:NEDG:EDG 70000\n", 65535}, {":SEAR:NEDG:EDG 12\n", 12}}) {
        send(cmd);
        EXPECT_EQ(sc->get_search_nth_edge_num(), stored) << cmd;
    }
    EXPECT_EQ(ask(":SEAR:NEDG:EDG"), "12\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(SearchCmd, LevelsAndSourceLines) {
    send(":SEAR:EDGE:LEV 0.5\n");
    EXPECT_EQ(dc->get_decode_level(0, 0), 250);
    EXPECT_EQ(ask(":SEAR:EDGE:LEV"), "5.000000e-01\r\n");
    send(":SEAR:EDGE:LEV -0.0011\n");
    EXPECT_EQ(dc->get_decode_level(0, 0), -1);
    send(":SEAR:SLOP:HIGH:LEV 0.2;:SEAR:SLOP:LOW:LEV 0.6\n");
    EXPECT_EQ(dc->get_decode_level(0, 0), 300) << "the low level above the high one raises it";
    send(":SEAR:EDGE:LEV 100\n");
    EXPECT_EQ(dc->get_decode_level(0, 0), 32767) << "within the 16-bit code";

    // The engine's two lines never share a source.
    send(":SEAR:DEL:BSOUR CHAN2;:SEAR:DEL:ASOUR CHAN2\n");
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 1);
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 1), 0);
    EXPECT_EQ(ask(":SEAR:SHOL:SDA"), "CHANnel1\r\n");
    EXPECT_TRUE(errors().empty());

    // Digital sources need the digital channels and have no threshold.
    send(":SEAR:EDGE:SOUR D0\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    la->model().cells().la_active->set(1, false);
    send(":SEAR:EDGE:SOUR D0\n");
    EXPECT_EQ(ask(":SEAR:EDGE:SOUR"), "D0\r\n");
    send(":SEAR:EDGE:LEV 1.0\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(ask(":SEAR:EDGE:LEV"), "0.000000e+00\r\n");
}

TEST_F(SearchCmd, ChoicesPatternsAndEdges) {
    send(":SEAR:DEL:APOL ANY\n");
    EXPECT_EQ(errors(), std::vector<int>{-222}) << "the delay edge holds rising or falling only";
    send(":SEAR:SHOL:POL ANY\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
    send(":SEAR:EDGE:PO ANY;:SEAR:DEL:BPOL NEG;:SEAR:RUNT:QUAL NONE\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(sc->get_search_edge_type(), 2);
    EXPECT_EQ(ask(":SEAR:DEL:BPOL"), "NEGative\r\n");
    EXPECT_EQ(sc->get_search_runt_condition(), 3);

    send(":SEAR:PATT:PATT CHAN2,R\n");
    send(":SEAR:PATT:PATT CHAN1,F\n");
    std::uint8_t code[20] = {};
    sc->get_search_digital_code(code, sizeof code);
    EXPECT_EQ(code[1], 2) << "one edge per pattern";
    EXPECT_EQ(code[0], 4);
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 0);
    EXPECT_EQ(send(":SEAR:PATT:PATT? CHAN1\n"), "F\r\n");
    send(":SEAR:DUR:PATT CHAN3,L\n");
    sc->get_search_duration_digital_code(code, sizeof code);
    EXPECT_EQ(code[2], 1);
    EXPECT_TRUE(errors().empty());
    send(":SEAR:PATT:PATT?\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    send(":SEAR:PATT:PATT D3,R\n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "a digital source with the channels off";
}

TEST_F(SearchCmd, CopiesTakeTheSourceFirstAndSkipExternalInputs) {
    // Search to trigger: the levels land on the new source's row.
    sc->set_search_type(SEARCH_EDGE, false);
    tc->set_trigger_src(0, 0, 0, false);
    dc->model().set_decode_src(SEARCH_BUS, 0, 2, false);
    dc->model().set_decode_level_code(2, 0, 400, false);
    send(":SEAR:COPY STOT\n");
    EXPECT_EQ(tc->get_trigger_src(0, 0), 2);
    EXPECT_EQ(tc->get_position0(0, 0), 400);
    // Trigger to search: EXT has no search line in any mode.
    sc->set_search_type(SEARCH_TIMEOUT, false);
    tc->set_trigger_src(0, 0, 20, false);
    send(":SEAR:COPY TTOS\n");
    EXPECT_EQ(dc->get_decode_src(SEARCH_BUS, 0), 2);
    EXPECT_EQ(sc->get_search_type(), SEARCH_TIMEOUT) << "the mode stays";
    EXPECT_TRUE(errors().empty());
}

search_record event(std::int32_t start, std::uint32_t number) {
    search_record r{};
    r.marker[0] = 0xAA;
    r.marker[1] = 0xA5;
    r.marker[2] = 0x5A;
    r.start = start;
    r.number = number;
    r.end = start;
    return r;
}

TEST_F(SearchCmd, EventBlock) {
    std::string p;
    // 1 GSa/s, trigger at sample 10000: events 1 us before and 2.5 us after it.
    ASSERT_TRUE(search_event_payload(SEARCH_EDGE, {event(9000, 1), event(12500, 2)}, 1000.0, 10000, 1000, &p));
    EXPECT_EQ(p, "EDGe,\nindex,time,\n1,-1.000000e-06,\n2,2.500000e-06,\n");
    EXPECT_EQ(p.size(), 51u);
    ASSERT_TRUE(search_event_payload(SEARCH_SETUPHOLD, {event(10000, 1)}, 1000.0, 10000, 1000, &p));
    EXPECT_EQ(p, "SHOLd,\nindex,time,\n1,0.000000e+00,\n");
    EXPECT_FALSE(search_event_payload(SEARCH_EDGE, {event(9000, 1), event(12500, 2)}, 1000.0, 10000, 40, &p))
        << "rows are sized before they are written";
    // Over the session, with no events found.
    sc->set_search_type(SEARCH_EDGE, false);
    EXPECT_EQ(send(":SEAR:EVEN:DATA?\n"), "#9000000018EDGe,\nindex,time,\n\r\n");
    EXPECT_TRUE(errors().empty());
}

} // namespace
