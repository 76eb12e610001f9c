// The ":SYSTem" table: the BOOT row over the basic settings (every choice name stores its code
// and is answered by its long name, observers hear of a set, bad words change nothing), the
// identity and version lines, the clock set through the instrument's own offset, the network
// addresses, the square outputs, the key lock, the frequency read-out's sources and the
// clearing of the user storage.
#include "core/utils/DeviceIdentity.h"
#include "board/input/KeyPanelUart.h"
#include "tests/support/cell_observer.h"
#include "plugins/utility/kel_utility_control.h"
#include "platform/mono_clock.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/stand_ins.h"
#include "core/utils/system_info_control.h"
#include "tests/support/temp_root.h"
#include "data/language/utility_basic_control.h"
#include "board/api/utility_network_control.h"

#include <ctime>
#include <filesystem>
#include <fstream>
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
    } cases[] = {{"OPEN", 0, "OPEN\r\n"},  {"CLOSe", 1, "CLOSe\r\n"}, {"LPOut", 2, "LPOut\r\n"},
                 {"clos", 1, "CLOSe\r\n"}, {"LPO", 2, "LPOut\r\n"},   {"open", 0, "OPEN\r\n"}};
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

// The rows that need a runtime root: the clock's offset, the stand-ins, the storage folder.
class SystemRows : public SpecialSession {
  protected:
    void SetUp() override {
        SpecialSession::SetUp();
        ASSERT_TRUE(osc::test::install_stand_ins(root));
    }
    static utility_network_control& net() { return utility_network_control::instance(); }
    osc::test::TempRoot root;
};

TEST_F(SystemRows, IdentityAndVersionLines) {
    root.write(DEVICE_IDENTITY_PATH, "manufacture_date=2024-07-01\n");
    ASSERT_TRUE(system_info_control::create());
    const std::string info = send(":SYSTem:INFO?\n");
    EXPECT_EQ(info.rfind("202407,V1.00.0035,V1.01.0000,dso,talven-6d,", 0), 0u) << info;
    EXPECT_NE(info.find(",**,0123456789,"), std::string::npos) << "no serial: the default one; " << info;
    EXPECT_EQ(info.substr(info.size() - 2), "*\n");

    root.write(DEVICE_IDENTITY_PATH, "serial_number=ABCDE2407XYZ12\nmanufacture_date=2024-07-01\n");
    ASSERT_TRUE(system_info_control::create());
    EXPECT_EQ(send(":SYSTem:VERSion?\n"), "HW:V1.01.0000;SW:V1.00.0035;PD:202407;ICV:202407\r\n");
    EXPECT_NE(send(":SYST:INFO\n").find(",**,ABCDE2407XYZ12,"), std::string::npos);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SystemRows, ClockRollsOverInTheInstrumentsOwnTime) {
    const std::time_t host_before = std::time(nullptr);
    send(":SYSTem:RTC 2024,2,30,10,0\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    send(":SYSTem:RTC 2024,2,30,10,zero,0\n");
    EXPECT_FALSE(errors().empty());
    EXPECT_EQ(send(":SYSTem:RTC 2024,2,30,10,0,0\n"), "");
    EXPECT_TRUE(errors().empty());
    const std::string now = send(":SYSTem:RTC?\n");
    EXPECT_EQ(now.rfind("2024,3,1,10,0,", 0), 0u) << now;
    EXPECT_EQ(now.back(), '\n');
    EXPECT_LT(std::abs(std::time(nullptr) - host_before), 5) << "the host's clock stays where it was";
    EXPECT_LT(osc::wall_offset_s(), -3600) << "only the instrument's offset moved";
    osc::set_wall_time(std::time(nullptr));
}

TEST_F(SystemRows, AddressesNeedStaticModeAndADottedAddress) {
    net().set_mode(0, 1, false);
    net().set_ip(0, 0, false);
    send(":SYSTem:LAN:IPADdress \"192.168.1.20\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "DHCP owns the address";
    EXPECT_EQ(send(":SYST:LAN:IPAD?\n"), "0.0.0.0\n");

    net().set_mode(0, 0, false);
    EXPECT_EQ(send(":SYSTem:LAN:IPADdress \"192.168.1.20\"\n"), "");
    EXPECT_EQ(send(":SYST:LAN:IPAD?\n"), "192.168.1.20\n");
    EXPECT_EQ(send(":SYST:LAN:SMASK \"255.255.255.255\";:SYST:LAN:SMASK?\n"), "255.255.255.255\n");
    const struct {
        std::string line;
        int error;
    } refused[] = {
        {":SYST:LAN:IPAD 192.168.1.30\n", -101},
        {":SYST:LAN:IPAD \"abc\"\n", -222},
        {":SYST:LAN:IPAD \"192.168.1\"\n", -222},
        {":SYST:LAN:IPAD \"" + std::string(300, '1') + "\"\n", -222},
        {":SYST:LAN:IPAD\n", -226},
    };
    for (const auto& c : refused) {
        send(c.line);
        // An unquoted address is no word of the row: the parser refuses each of its pieces.
        const std::vector<int> e = errors();
        ASSERT_FALSE(e.empty()) << c.line.substr(0, 40);
        EXPECT_EQ(e.front(), c.error) << c.line.substr(0, 40);
        EXPECT_EQ(send(":SYST:LAN:IPAD?\n"), "192.168.1.20\n") << c.line.substr(0, 40);
    }
    EXPECT_EQ(send(":SYST:LAN:RES;:SYST:LAN:IPAD?\n"), "0.0.0.0\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(SystemRows, SquareOutputsAndCounterSources) {
    const struct {
        const char* line;
        const char* reply;
        std::vector<int> errors;
    } cases[] = {
        {":SYST:SQU1:SEL 3VREF;:SYST:SQU1:SEL?\n", "3VREF\r\n", {}},
        {":SYST:SQU2:SEL 10KHz;:SYST:SQU2:SEL?\n", "10KHz\r\n", {}},
        {":SYST:SQU2:SEL 3VREF\n", "", {-200}},
        {":SYST:SQU2:SEL?\n", "10KHz\r\n", {}},
        {":SYST:SQU3:SEL?\n", "", {-108}},
        {":SYST:SQU13:SEL?\n", "", {-222}},
        {":SYST:SQU2:SEL\n", "", {-226}},
        {":SYST:CYMO:FREQ? D5\n", "", {-222}},
        {":SYST:CYMO:FREQ? TRIG\n", "", {-222}},
        {":SYST:CYMO:FREQ?\n", "", {-222}},
        {":SYST:CYMO:FREQ CHAN1\n", "", {-200}},
        {":SYST:SOCK?\n", "0\r\n", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(send(c.line), c.reply) << c.line;
        EXPECT_EQ(errors(), c.errors) << c.line;
    }
}

TEST_F(SystemRows, FrequencyOfAClosedChannelFailsAfterItsPolls) {
    osc::ScopedFakeClock clock;
    const std::int64_t start = osc::mono_ms();
    EXPECT_EQ(send(":SYST:CYMO:FREQ? CHAN1\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_GE(osc::mono_ms() - start, 1000) << "about a second of polling";
}

TEST_F(SystemRows, KeyLockLocksEveryKeyAndTheTouchScreen) {
    create_key_panel();
    EXPECT_EQ(send(":SYSTem:LOCK ON;:SYSTem:LOCK?\n"), "1\r\n");
    EXPECT_EQ(kel_utility_control::instance().get_touch_state(), 1);
    get_key_panel()->clear_blocked_keys();
    get_key_panel()->block_key(7);
    EXPECT_EQ(send(":SYSTem:LOCK?\n"), "0\r\n") << "one key locked is not every key";
    EXPECT_EQ(send(":SYSTem:LOCK OFF;:SYSTem:LOCK?\n"), "0\r\n");
    EXPECT_FALSE(get_key_panel()->is_key_blocked(7));
    EXPECT_EQ(kel_utility_control::instance().get_touch_state(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(SystemRows, ClearEmptiesTheUserStorageAndKeepsItsFolders) {
    const std::string base = "/run/media/mmcblk0p8/storage";
    for (const char* f : {"/picture/a.png", "/wave/b.dat", "/wave/sub/c.csv", "/setting/d.set", "/other.txt",
                          "/folder/e.txt", "/-rf *"})
        root.write(base + f, "x");
    root.write("/run/media/mmcblk0p8/keep.txt", "x");
    EXPECT_EQ(send(":SYSTem:CLEar\n"), "");
    EXPECT_TRUE(errors().empty());
    for (const char* gone :
         {"/picture/a.png", "/wave/b.dat", "/wave/sub", "/setting/d.set", "/other.txt", "/folder", "/-rf *"})
        EXPECT_FALSE(root.exists(base + gone)) << gone;
    for (const char* kept : {"/picture", "/wave", "/setting"})
        EXPECT_TRUE(root.exists(base + kept)) << kept;
    EXPECT_TRUE(root.exists("/run/media/mmcblk0p8/keep.txt"));
}

TEST_F(SystemRows, ClearRemovesALinkInPlaceOfAUserFolderWithoutFollowingIt) {
    namespace fs = std::filesystem;
    const std::string base = "/run/media/mmcblk0p8/storage";
    root.write(base + "/picture/a.png", "x");
    root.write("/outside/keep.dat", "x");
    fs::create_directory_symlink(root.host("/outside"), root.host(base + "/wave"));
    EXPECT_EQ(send(":SYSTem:CLEar\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(root.exists("/outside/keep.dat")) << "the link's target lies outside the storage folder";
    EXPECT_FALSE(fs::is_symlink(root.host(base + "/wave")));
    EXPECT_FALSE(root.exists(base + "/picture/a.png"));
}

// The storage folder itself a link out of the runtime root: nothing behind it is removed, and
// the client is told that the files stayed.
TEST_F(SystemRows, ClearThatLeavesFilesBehindALinkOutOfTheRootReportsIt) {
    namespace fs = std::filesystem;
    const std::string base = "/run/media/mmcblk0p8/storage";
    const std::string outside = root.path() + "-outside";
    fs::create_directories(outside + "/storage/wave");
    std::ofstream(outside + "/storage/wave/keep.dat") << "x";
    fs::remove_all(root.host(base));
    fs::create_directories(root.host("/run/media/mmcblk0p8"));
    fs::create_directory_symlink(outside + "/storage", root.host(base));
    testing::internal::CaptureStderr();
    EXPECT_EQ(send(":SYSTem:CLEar\n"), "");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors(), std::vector<int>{-250});
    EXPECT_TRUE(fs::exists(outside + "/storage/wave/keep.dat"));
    fs::remove_all(outside);
}

} // namespace
