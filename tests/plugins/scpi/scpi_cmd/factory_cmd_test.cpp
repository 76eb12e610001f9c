// The production groups over a LAN session: storage settings as choices, remote keys, locks
// and LEDs, the manufacture rows behind the factory window, and the factory calibration
// commands with the busy mark of the session that asked for a calibration.
#include "core/utils/DeviceIdentity.h"
#include "core/calibrate/PhyParamCal.h"
#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "tests/plugins/scpi/scpi_cmd/factory_session.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

kel_storage_control& storage() { return kel_storage_control::instance(); }

// ---------------------------------------------------------------- :STORage

class StorageCmd : public FactorySession {};

TEST_F(StorageCmd, EveryRowStoresItsChoiceAndAnswersItsLongName) {
    const struct {
        const char* set;
        const char* query;
        std::uint8_t (kel_storage_control::*get)();
        int value;
        const char* reply;
    } cases[] = {
        {":STOR:TYPE UPDA", ":STOR:TYPE?", &kel_storage_control::get_sto_type, 2, "UPDAte"},
        {":STOR:SAVE:TYPE SETT", ":STOR:SAVE:TYPE?", &kel_storage_control::get_save_type, 2, "SETTing"},
        {":STOR:IMG:TYPE JPG", ":STOR:IMG:TYPE?", &kel_storage_control::get_img_type, 2, "JPG"},
        {":STOR:IMG:COLO GRAY", ":STOR:IMG:COLO?", &kel_storage_control::get_img_color, 1, "GRAY"},
        {":STOR:IMG:COLO INKS", ":STOR:IMG:COLO?", &kel_storage_control::get_img_color, 2, "INKSave"},
        {":STOR:IMG:PAGE ON", ":STOR:IMG:PAGEheader?", &kel_storage_control::get_page_header, 1, "ON"},
        {":STOR:IMG:COLO:invert ON", ":STOR:IMG:COLO:invert?", &kel_storage_control::get_color_invert, 1, "ON"},
        {":STOR:IMG:SUFF DISA", ":STOR:IMG:SUFF?", &kel_storage_control::get_img_name_suffix, 2, "DISAble"},
        {":STOR:WAVE:DATA DDR", ":STOR:WAVE:DATA?", &kel_storage_control::get_data_source, 1, "DDR"},
        {":STOR:WAVE:SOUR CHAN3", ":STOR:WAVE:SOUR?", &kel_storage_control::get_wave_source, 2, "CHANnel3"},
        {":STOR:WAVE:SUFF TIME", ":STOR:WAVE:SUFF?", &kel_storage_control::get_wave_name_suffix, 1, "TIME"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(send(std::string(c.set) + "\n"), "") << c.set;
        EXPECT_EQ((storage().*c.get)(), c.value) << c.set;
        EXPECT_EQ(send(std::string(c.query) + "\n"), std::string(c.reply) + "\r\n") << c.set;
        EXPECT_TRUE(errors().empty()) << c.set;
    }
}

// The colour a page can store but a client cannot name ("&" ends a word), and a waveform source
// beyond the list (a math channel): answered by name where one exists, else -200.
TEST_F(StorageCmd, ValuesOutsideWhatClientsCanSay) {
    storage().set_img_color(3, false);
    EXPECT_EQ(send(":STORage:IMG:COLOr?\n"), "INKSave&gray\r\n");
    storage().set_wave_source(5, false);
    EXPECT_EQ(send(":STORage:WAVE:SOURce?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    storage().set_wave_source(0, false);

    const struct {
        const char* line;
        int error;
    } refused[] = {{":STOR:IMG:TYPE GIF\n", -101}, {":STOR:IMG:TYPE\n", -226}, {":STOR:IMG:TYPE? PNG\n", -226},
                   {":STOR:IMG:COLO:INV ON\n", -113}};
    storage().set_img_type(1, false);
    for (const auto& c : refused) {
        send(c.line);
        EXPECT_EQ(errors(), std::vector<int>{c.error}) << c.line;
        EXPECT_EQ(storage().get_img_type(), 1) << c.line;
    }
}

// ---------------------------------------------------------------- :KEY

class KeyCmd : public FactorySession {
protected:
    std::vector<KeyEvent> events() {
        std::vector<KeyEvent> out;
        KeyEvent e;
        while (key_queue().try_pop(&e))
            out.push_back(e);
        return out;
    }
};

TEST_F(KeyCmd, LocksAddUpAndOneUnlockClearsThem) {
    EXPECT_EQ(send(":KEY:CH1:LOCK ON\n"), "");
    EXPECT_EQ(send(":KEY:CH1:LOCK?\n"), "1\r\n");
    const std::string all = send(":KEY:LOCK?\n");
    ASSERT_EQ(all.size(), 53u + 2u) << all;
    EXPECT_EQ(all.substr(53), "\r\n");
    EXPECT_EQ(all.find('1'), 2u) << "CH1 is the third key of the list: " << all;

    send(":KEY:CH1:LOCK ON\n");
    send(":KEY:CH1:LOCK OFF\n");
    EXPECT_EQ(send(":KEY:CH1:LOCK?\n"), "0\r\n");
    // Keys sharing a code share their digit.
    send(":KEY:FKNLeft:LOCK 1\n");
    const std::string shared = send(":KEY:LOCK?\n");
    EXPECT_EQ(shared[27], '1') << "FAKNLeft";
    EXPECT_EQ(shared[33], '1') << "FKNLeft";
    EXPECT_EQ(std::count(shared.begin(), shared.end(), '1'), 2);
    EXPECT_TRUE(errors().empty());
}

TEST_F(KeyCmd, LedsReadOneByOneAndAll) {
    PanelLedControl* leds = PanelLedControl::instance();
    for (int i = 0; i < PANEL_LED_COUNT; ++i)
        leds->set_led(i, false);
    leds->set_led(2, true);  // touch lock
    leds->set_led(11, true); // CH1
    EXPECT_EQ(send(":KEY:TLOCk:LED?\n"), "1\n");
    EXPECT_EQ(send(":KEY:CH2:LED?\n"), "0\n");
    const std::string all = send(":KEY:LED?\n");
    ASSERT_EQ(all.size(), 30u + 2u) << all;
    EXPECT_EQ(all, std::string("1000000000") + "1000000000" + "0000000000" + "\r\n");
    EXPECT_TRUE(errors().empty());
    leds->set_led(2, false);
    leds->set_led(11, false);
}

TEST_F(KeyCmd, APressIsAPressAndAReleaseOfTheKeysCode) {
    for (const char* line : {":KEY:FKNLeft\n", ":KEY:FAKNLeft\n", ":KEY:FKNL\n"}) {
        EXPECT_EQ(send(line), "") << line;
        const std::vector<KeyEvent> e = events();
        ASSERT_EQ(e.size(), 2u) << line;
        EXPECT_EQ(e[0].code, 127) << line;
        EXPECT_EQ(e[0].state, 1) << line;
        EXPECT_EQ(e[1].code, 127) << line;
        EXPECT_EQ(e[1].state, 0) << line;
        EXPECT_EQ(e[0].speed, 1u) << line;
    }
    // A locked key can still be pressed remotely.
    send(":KEY:CH2:LOCK ON\n");
    send(":KEY:CH2\n");
    EXPECT_EQ(events().size(), 2u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(KeyCmd, NamesTheListsLackAreUndefinedHeaders) {
    const struct {
        const char* line;
        int error;
    } cases[] = {{":KEY:PSCReen\n", -113},        {":KEY:SEARch:LOCK ON\n", -113}, {":KEY:GEN:LED?\n", -113},
                 {":KEY:DIGital\n", -113},        {":KEY:CH1:LOCK\n", -226},       {":KEY:CH1:LOCK? ON\n", -226},
                 {":KEY:LED? 1\n", -226},         {":KEY\n", -222}};
    for (const auto& c : cases) {
        EXPECT_EQ(send(c.line), "") << c.line;
        EXPECT_EQ(errors(), std::vector<int>{c.error}) << c.line;
    }
    EXPECT_TRUE(events().empty());
}

// ---------------------------------------------------------------- :MANUfacture

class ManufactureCmd : public FactorySession {};

TEST_F(ManufactureCmd, AClosedWindowRefusesWhatNeedsIt) {
    for (const char* line : {":MANU:AMPL:MAX:SCAL?\n", ":MANU:AMPL:MAX:SCAL? 1\n", ":MANU:AMPL:MIN:SCAL?\n",
                             ":MANU:AMPL:STAT?\n", ":MANU:PHAS:STAT? 3\n", ":MANU:AMPL:IMP 50\n", ":MANU:AMPL CHAN2\n",
                             ":MANU:PHAS ALLCH\n"}) {
        EXPECT_EQ(send(line), "") << line;
        EXPECT_EQ(errors(), std::vector<int>{-200}) << line;
    }
    EXPECT_EQ(send(":MANU:ENAB?\n"), "0\r\n");
    EXPECT_EQ(send(":MANU:AMPL:IMP?\n"), "1M\r\n");
    EXPECT_EQ(get_calibration()->get_calibration_mode(), 0) << "nothing was requested";
}

TEST_F(ManufactureCmd, TheEnableSwitchOpensAndClosesTheWindowOnlyOnAChange) {
    send(":MANU:ENAB ON\n");
    EXPECT_EQ(log, (Log{"window opened", "factory mode on"}));
    log.clear();
    send(":MANU:ENAB ON\n");
    EXPECT_TRUE(log.empty()) << "already open: nothing changes";
    EXPECT_EQ(send(":MANU:ENAB?\n"), "1\r\n");
    send(":MANU:ENAB 0\n");
    EXPECT_EQ(log, (Log{"window closed"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(ManufactureCmd, ScaleLimitsFollowTheImpedanceAndRequestsReachTheCore) {
    window_open = true;
    EXPECT_EQ(send(":MANU:AMPL:MIN:SCAL?\n"), "5.000000e-04\r\n");
    EXPECT_EQ(send(":MANU:AMPL:MAX:SCAL?\n"), "1.000000e+01\r\n");
    send(":MANU:AMPL:IMP 50\n");
    EXPECT_EQ(send(":MANU:AMPL:IMP?\n"), "50\r\n");
    EXPECT_EQ(send(":MANU:AMPL:MAX:SCAL?\n"), "1.000000e+00\r\n");
    send(":MANU:AMPL:IMP 1M\n");

    Calibration* cal = get_calibration();
    cal->set_cal_ch(2, false);
    cal->set_cal_all_state(0x3FFE, false);
    cal->set_cal_state(3, false);
    EXPECT_EQ(send(":MANU:AMPL?\n"), "CHANnel3\r\n");
    EXPECT_EQ(send(":MANU:AMPL:STAT?\n"), "16382\r\n");
    EXPECT_EQ(send(":MANU:PHAS:STAT?\n"), "1\r\n");
    cal->set_cal_state(2, false);
    EXPECT_EQ(send(":MANU:PHAS:STAT?\n"), "0\r\n");

    EXPECT_EQ(send(":MANU:AMPL CHAN2\n"), "");
    EXPECT_EQ(cal->get_calibration_mode(), eCaliMode_FactoryGain);
    EXPECT_EQ(cal->get_request_channel(), 1);
    // One calibration at a time: a second request is not taken, and the command still succeeds.
    EXPECT_EQ(send(":MANU:PHAS ALLCH\n"), "");
    EXPECT_EQ(cal->get_calibration_mode(), eCaliMode_FactoryGain);
    EXPECT_TRUE(errors().empty());
}

// The factory image saved, or a failure when the file cannot be written.
TEST_F(ManufactureCmd, SaveReportsWhetherTheFileWasWritten) {
    const std::string file = root.host(cFactoryCaliData::kFile);
    std::filesystem::remove_all(file);
    EXPECT_EQ(send(":MANUfacture:SAVE\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(std::filesystem::file_size(file), 22132u);

    std::filesystem::remove(file);
    std::filesystem::create_directories(file + "/in_the_way");
    send(":MANUfacture:SAVE\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    std::filesystem::remove_all(file);
}

// ---------------------------------------------------------------- :FACTory

class FactoryCmd : public FactorySession {
protected:
    void factory_on() {
        send(":FACTory ON\n");
        ASSERT_EQ(run_factory_requests(), (Log{"factory mode on", "request toggles window"}));
        ASSERT_EQ(scpi_factory_get_flag(), 1);
    }
    osc::ScopedFakeClock clock;
};

TEST_F(FactoryCmd, WithoutRemoteFactoryNothingStartsAndTheSessionStaysFree) {
    for (const char* line : {":FACT:AMP:CAL CHANnel1,1,1\n", ":FACT:PHAS:CAL CHANnel2,1\n", ":FACT:CAL:SAV CHANnel1\n"}) {
        EXPECT_EQ(send(line), "") << line;
        EXPECT_TRUE(errors().empty()) << line;
        EXPECT_FALSE(busy()) << line;
    }
    EXPECT_TRUE(run_factory_requests().empty());
    EXPECT_EQ(send(":FACT:AMP:CAL?\n"), "0.000000e+00\r\n");
}

TEST_F(FactoryCmd, ACalibrationRequestMarksTheSessionBusyUntilTheProcedureFreesIt) {
    factory_on();
    send(":FACT:AMP:CAL CHANnel1,0.5,3\n");
    EXPECT_EQ(run_factory_requests(), Log{"amplitude 0"});
    EXPECT_EQ(scpi_factory_get_cal_status(0), 0);
    EXPECT_TRUE(busy());
    EXPECT_EQ(send(":FACT:AMP:CAL?\n"), "") << "a busy session's commands are refused";
    EXPECT_EQ(errors(), std::vector<int>{-200});
    scpi_factory_set_session_busy(0); // the procedure's end
    EXPECT_FALSE(busy());

    // The same channel again starts nothing and marks nothing.
    send(":FACT:AMP:CAL CHANnel1,0.5,3\n");
    EXPECT_TRUE(run_factory_requests().empty());
    EXPECT_FALSE(busy());

    // Another channel aborts the first, gives it 2 s and asks for the new one.
    const std::int64_t t0 = osc::mono_ms();
    send(":FACT:AMP:CAL CHANnel2,0.5,3\n");
    EXPECT_GE(osc::mono_ms() - t0, 2000);
    EXPECT_EQ(run_factory_requests(), Log{"amplitude 1"});
    EXPECT_TRUE(get_calibration()->take_stop()) << "the running calibration was told to stop";
    EXPECT_TRUE(busy());
    scpi_factory_set_session_busy(0);

    send(":FACT:PHAS:CAL CHANnel4,1.0\n");
    EXPECT_EQ(run_factory_requests(), Log{"phase 3"});
    EXPECT_EQ(scpi_factory_get_cal_status(1), 0);
    EXPECT_TRUE(errors().empty());
}

// Nothing requested, nothing marked: the session is never locked out by a refused command.
TEST_F(FactoryCmd, ARefusedCalibrationCommandLeavesTheSessionFree) {
    factory_on();
    const struct {
        const char* line;
        int error;
    } cases[] = {{":FACT:AMP:CAL CHANnel1,1\n", -226},        {":FACT:AMP:CAL CHANnel1,1,2,3\n", -226},
                 {":FACT:AMP:CAL CHANnel1,\"x\",2\n", -222},  {":FACT:PHAS:CAL CHANnel1\n", -226},
                 {":FACT:PHAS:CAL CHANnel1,2,3,4\n", -226},   {":FACT:AMP:CAL CHANnel5,1,1\n", -224}};
    for (const auto& c : cases) {
        send(c.line);
        EXPECT_EQ(errors(), std::vector<int>{c.error}) << c.line;
        EXPECT_FALSE(busy()) << c.line;
    }
    EXPECT_TRUE(run_factory_requests().empty());
    // A third phase value is allowed and ignored.
    send(":FACT:PHAS:CAL CHANnel1,2,3\n");
    EXPECT_EQ(run_factory_requests(), Log{"phase 0"});
}

TEST_F(FactoryCmd, SaveGivesOneRequestWhateverChannelIsNamedAndOffEndsIt) {
    factory_on();
    send(":FACT:CAL:SAV CHANnel3\n");
    send(":FACT:CAL:SAV CHANnel1\n");
    EXPECT_EQ(run_factory_requests(), (Log{"save", "save"}));
    send(":FACT:CAL:SAV\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});

    window_open = true;
    const std::int64_t t0 = osc::mono_ms();
    send(":FACTory OFF\n");
    EXPECT_GE(osc::mono_ms() - t0, 1000);
    EXPECT_EQ(scpi_factory_get_flag(), 0);
    EXPECT_EQ(run_factory_requests(), Log{"request toggles window"});
    EXPECT_TRUE(get_calibration()->take_stop());
    send(":FACTory:MODe OFF\n");
    EXPECT_EQ(log, Log{"factory mode off"});
}

// The self calibration marks the session only when the core took the request; one already
// pending leaves the session free.
TEST_F(FactoryCmd, SelfCalibrationMarksBusyOnlyWhenTaken) {
    send(":FACTory:SELF:CAL\n");
    EXPECT_EQ(get_calibration()->get_calibration_mode(), eCaliMode_Auto);
    EXPECT_TRUE(busy());
    EXPECT_EQ(scpi_factory_session(), ctx());
    scpi_factory_set_session_busy(0);

    SCPI_LAN other;
    ASSERT_EQ(other.init(), 0);
    const char line[] = ":FACTory:SELF:CAL\n";
    scpi_lan_input(other.context(), line, sizeof line - 1);
    EXPECT_EQ(scpi_opc_pending(other.context()), 0);
    EXPECT_EQ(scpi_factory_session(), ctx()) << "the refused request recorded nothing";
}

// A link that ends while its calibration runs takes its session along: the procedure's end must
// not write into it.
TEST_F(FactoryCmd, TheRecordedSessionIsForgottenWhenItEnds) {
    auto link = std::make_unique<SCPI_LAN>();
    ASSERT_EQ(link->init(), 0);
    const char line[] = ":FACTory:SELF:CAL\n";
    scpi_lan_input(link->context(), line, sizeof line - 1);
    ASSERT_EQ(scpi_factory_session(), link->context());
    ASSERT_EQ(scpi_opc_pending(link->context()), 1);
    link.reset();
    EXPECT_EQ(scpi_factory_session(), nullptr);
    EXPECT_EQ(scpi_factory_set_session_busy(0), 1);
}

TEST_F(FactoryCmd, SerialNumbersAreCheckedAndStored) {
    EXPECT_EQ(send(":FACT:MIS:SN \"ZKR42B2400007\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(read_device_identity().serial_number, "ZKR42B2400007");
    const struct {
        const char* line;
        int error;
    } refused[] = {{":FACT:MIS:SN \"ZKR42B240000700X\"\n", -222}, {":FACT:MIS:SN \"A B\"\n", -222},
                   {":FACT:MIS:SN \"../x\x01\"\n", -222},         {":FACT:MIS:SN 12\n", -222},
                   {":FACT:MIS:SN \"\"\n", -226}};
    for (const auto& c : refused) {
        send(c.line);
        EXPECT_EQ(errors(), std::vector<int>{c.error}) << c.line;
        EXPECT_EQ(read_device_identity().serial_number, "ZKR42B2400007") << c.line;
    }
    send(":FACT:MIS:SN\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
}

TEST_F(FactoryCmd, TheScanWindowCheckAnswersByName) {
    EXPECT_EQ(send(":FACT:ADC:ScanWin?\n"), "") << "no check in this build";
    EXPECT_EQ(errors(), std::vector<int>{-200});
    int failed = 0;
    get_scpi_factory_services().adc_scan_window_error = [&failed] { return failed; };
    EXPECT_EQ(send(":FACT:ADC:ScanWin?\n"), "success\r\n");
    failed = 1;
    EXPECT_EQ(send(":FACT:ADC:SCANWIN?\n"), "error\r\n");
    EXPECT_EQ(send(":FACT:ADC:ScanWin success\n"), "");
    EXPECT_EQ(send(":FACT:ADC:ScanWin?\n"), "error\r\n") << "a set changes nothing";
    EXPECT_TRUE(errors().empty());
}

} // namespace
