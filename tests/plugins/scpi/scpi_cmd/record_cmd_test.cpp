// The ":NAVigate", ":RECord" and ":MARKer" groups over an in-memory session: the frame-range
// rules shared with the record window, the refusals that queue -221, the playback steps at the
// range ends, the mode choice the cell cannot hold, and the marker data block.
#include "plugins/navigation/MarkControl.h"
#include "plugins/navigation/NavigationLinks.h"
#include "plugins/record/RecordControl.h"
#include "base/TaskRegistry.h"
#include "plugins/navigation/kel_navigation_control.h"
#include "plugins/navigation/mark_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_marker.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_navigation.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"

#include <string>
#include <vector>

namespace {

class RecordCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        scpi_cmd_navigation_register();
        scpi_cmd_record_register();
        scpi_cmd_marker_register();
        rc.init();
        rc.links() = RecordLinks{};
        rc.links().push_command = [this](int id) { pushed.push_back(id); };
        rc.links().prompt = [this](int id) { prompts.push_back(id); };
        rc.set_record_enable(false, false);
        rc.set_record_max(500, false);
        rc.set_record_target(1, false);
        hold(RECORD_IDLE, 0, 0, 0, 0);
        if (!TaskRegistry::instance())
            create_task_registry();
        NavigationLinks& l = navigation_links();
        l = NavigationLinks{};
        l.time_ps = [this](int) { return position_ps; };
        l.scale_ps = [](int) { return 1.0; };
        l.time_to_point = [](double, double t) { return static_cast<int>(t); };
        MarkControl::instance().init();
        MarkSystem::instance()->clear();
        kel_navigation_control::instance().init();
        kel_navigation_control::instance().set_navi_mode(0, false);
        pushed.clear();
    }
    void hold(int state, std::uint32_t start, std::uint32_t end, std::uint32_t cur, std::uint32_t rec) {
        rc.set_record_state(state, false);
        rc.set_record_start(start, false);
        rc.set_record_end(end, false);
        rc.set_record_cur(cur, false);
        rc.set_record_rec(rec, false);
    }

    RecordControl& rc = RecordControl::instance();
    std::vector<int> pushed, prompts;
    double position_ps = 0;
};

TEST_F(RecordCmd, TargetFramesFollowTheLimit) {
    send(":REC:FRAM -1\n");
    EXPECT_EQ(rc.get_record_target(), 500u);
    send(":REC:FRAM 0\n");
    EXPECT_EQ(rc.get_record_target(), 1u);
    send(":REC:FRAM 20\n");
    EXPECT_EQ(send(":REC:FRAM?\n"), "20\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(RecordCmd, RefusedStartSucceedsAndTheQueryTellsItDidNotStart) {
    send(":REC:STAR ON\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(send(":REC:STAR?\n"), "0\r\n");
    // Switched on, with a channel: the start runs and the query follows the state.
    send(":REC:ENAB ON\n");
    rc.links().channel_active = [](int ch) { return ch == 0; };
    send(":REC:STAR ON\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(send(":REC:STAR?\n"), "1\r\n");
}

TEST_F(RecordCmd, RangeRules) {
    struct Row {
        const char* name;
        const char* command;
        std::uint32_t start, end, cur;
    };
    // Held: start 2, end 8, cur 4, 10 frames recorded.
    const Row rows[] = {
        {"start 0 is the first frame", ":REC:PLAY:STAR 0\n", 0, 8, 4},
        {"a negative start is the first frame", ":REC:PLAY:STAR -3\n", 0, 8, 4},
        {"a start past the end is a one-frame range", ":REC:PLAY:STAR 50\n", 7, 8, 7},
        {"a stop below start + 1 is one frame", ":REC:PLAY:STOP 1\n", 2, 3, 2},
        {"a stop above the recorded frames is all of them", ":REC:PLAY:STOP 99\n", 2, 10, 4},
        {"current below the range shows its first frame", ":REC:PLAY:CURR 1\n", 2, 8, 2},
        {"current above the range shows its last frame", ":REC:PLAY:CURR 40\n", 2, 8, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        hold(RECORD_RECORDED, 2, 8, 4, 10);
        send(r.command);
        EXPECT_TRUE(errors().empty());
        EXPECT_EQ(rc.get_record_start(), r.start);
        EXPECT_EQ(rc.get_record_end(), r.end);
        EXPECT_EQ(rc.get_record_cur(), r.cur);
    }
    // Without a range the rules have no frame to point at: refused, nothing stored.
    hold(RECORD_IDLE, 0, 0, 0, 0);
    for (const char* c : {":REC:PLAY:STAR 3\n", ":REC:PLAY:CURR 3\n", ":REC:PLAY:STOP 3\n"}) {
        send(c);
        EXPECT_EQ(errors(), std::vector<int>{-221}) << c;
        EXPECT_EQ(rc.get_record_start(), 0u);
        EXPECT_EQ(rc.get_record_cur(), 0u);
    }
}

TEST_F(RecordCmd, CurrentWhilePlayingPausesAndShowsTheFrame) {
    hold(RECORD_PLAYING, 0, 10, 4, 10);
    send(":REC:PLAY:CURR 7\n");
    EXPECT_EQ(rc.get_record_state(), RECORD_PAUSED);
    EXPECT_EQ(rc.get_record_cur(), 6u);
    EXPECT_EQ(pushed, (std::vector<int>{39, 41}));
    EXPECT_EQ(send(":REC:PLAY:CURR?\n"), "7\r\n");
}

TEST_F(RecordCmd, PlaybackStepsStayAtTheRangeEnds) {
    hold(RECORD_PAUSED, 2, 8, 7, 10);
    send(":REC:PLAY:NEXT\n");
    EXPECT_TRUE(pushed.empty());
    hold(RECORD_PAUSED, 2, 8, 2, 10);
    send(":REC:PLAY:BACK\n");
    EXPECT_TRUE(pushed.empty());
    send(":REC:PLAY:NEXT\n");
    EXPECT_EQ(rc.get_play_step(), 1);
    // From playing a step only pauses.
    hold(RECORD_PLAYING, 2, 8, 4, 10);
    send(":REC:PLAY:LAST\n");
    EXPECT_EQ(rc.get_record_state(), RECORD_PAUSED);
    EXPECT_EQ(rc.get_record_cur(), 4u);
    send(":REC:PLAY:LAST\n");
    EXPECT_EQ(rc.get_record_cur(), 7u);
    // A parameter is reported after the step acted.
    send(":REC:PLAY:FIRS 3\n");
    EXPECT_EQ(rc.get_record_cur(), 2u);
    EXPECT_EQ(errors(), std::vector<int>{-108});
}

TEST_F(RecordCmd, PlayNeedsFrames) {
    send(":REC:ENAB ON\n");
    send(":REC:PLAY ON\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    hold(RECORD_PAUSED, 0, 10, 0, 10);
    send(":REC:PLAY ON\n");
    EXPECT_EQ(send(":REC:PLAY?\n"), "1\r\n");
    send(":REC:PLAY ON\n");  // already playing: nothing
    EXPECT_EQ(rc.get_record_state(), RECORD_PLAYING);
    send(":REC:PLAY OFF\n");
    EXPECT_EQ(rc.get_record_state(), RECORD_PAUSED);
    EXPECT_TRUE(errors().empty());
}

TEST_F(RecordCmd, IntervalsInSeconds) {
    send(":REC:PLAY:INT 2.5\n");
    EXPECT_DOUBLE_EQ(rc.get_play_interval(), 2.5e9);
    send(":REC:PLAY:INT 0\n");  // the cell keeps at least 1 ns
    EXPECT_DOUBLE_EQ(rc.get_play_interval(), 1.0);
    send(":REC:INT 1e-3\n");
    EXPECT_EQ(send(":REC:INT?\n"), "1.000000e-03\r\n");
}

TEST_F(RecordCmd, NavigationModeRefusesMarker) {
    send(":NAV:MOD SEAR\n");
    EXPECT_EQ(send(":NAV:MOD?\n"), "SEARch\r\n");
    send(":NAV:MOD MARK\n");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(send(":NAV:MOD?\n"), "SEARch\r\n");
    send(":NAV:MOD TIM\n");
    send(":NAV:TIM:SPE HIGH\n");
    EXPECT_EQ(send(":NAV:TIM:SPE?\n"), "HIGH\r\n");
    // A time-mode NEXT starts playing forward at the slowest speed.
    send(":NAV:PLAY:NEXT\n");
    EXPECT_EQ(send(":NAV:PLAY?\n"), "1\r\n");
    EXPECT_EQ(send(":NAV:PLAY:DIR?\n"), "FORWard\r\n");
    send(":NAV:PLAY OFF\n");
    EXPECT_EQ(send(":NAV:PLAY?\n"), "0\r\n");
}

TEST_F(RecordCmd, MarkerDataBlock) {
    const std::string empty = send(":MARK:DATA?\n");
    EXPECT_EQ(empty, std::string("#9000000020MARKER,\nIndex,Time,\n\r\n"));
    for (double ps : {3e6, 1e6, 2e6}) {
        position_ps = ps;
        send(":MARK:APPL\n");
    }
    send(":MARK:APPL\n");  // the same position again: no second mark
    const std::string reply = send(":MARK:DATA?\n");
    const std::string payload = scpi_marker_payload({1e6, 2e6, 3e6});
    EXPECT_EQ(reply.substr(0, 11), "#9" + std::string(9 - std::to_string(payload.size()).size(), '0') +
                                       std::to_string(payload.size()));
    EXPECT_EQ(reply.substr(11), payload + "\r\n");
    EXPECT_NE(payload.find("1,1.000000e-06,\n2,2.000000e-06,\n3,3.000000e-06,\n"), std::string::npos);
    send(":MARK:IND 7\n");
    EXPECT_EQ(send(":MARK:IND?\n"), "3\r\n");
    send(":MARK:NEXT\n");
    EXPECT_EQ(send(":MARK:IND?\n"), "3\r\n");
    // The query forms of FIRSt and LAST move and answer the mark they moved to.
    EXPECT_EQ(send(":MARK:FIRS?\n"), "1\r\n");
    EXPECT_EQ(send(":MARK:IND?\n"), "1\r\n");
    EXPECT_EQ(send(":MARK:LAST?\n"), "3\r\n");
    send(":MARK:FIRS\n");
    EXPECT_EQ(send(":MARK:IND?\n"), "1\r\n");
    send(":MARK:IND 0\n");
    EXPECT_EQ(MarkSystem::instance()->current(), -1);
    send(":MARK:ALLC\n");
    EXPECT_EQ(send(":MARK:LAST?\n"), "0\r\n") << "no mark: no mark to move to";
    EXPECT_EQ(MarkSystem::instance()->size(), 0u);
    EXPECT_TRUE(errors().empty());
}

} // namespace
