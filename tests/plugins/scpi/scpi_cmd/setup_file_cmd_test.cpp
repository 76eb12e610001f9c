// The whole-setup block (":CONFIG", ":SYSTem:SETup"), the file commands and the interface
// test: the block frame and its checks, a block fed back through a session restoring a changed
// setting, damaged blocks refused with -230, file names that could leave their folder refused
// with -257, and the USB port list of the interface test.
#include "board/api/HotplugCheck.h"
#include "core/acquire/AcqLinks.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "board/devices/UdiskPorts.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YLinks.h"
#include "plugins/bode/bode_control.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/storage/save_jobs.h"
#include "plugins/storage/setup_jobs.h"
#include "runtime_utils/md5.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"
#include "plugins/scpi/scpi_cmd/scpi_setup_block.h"
#include "tests/support/sim_stick.h"
#include "tests/support/stand_ins.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string digest_of(const std::string& data) {
    std::uint8_t d[16];
    osc::md5_digest(data.data(), data.size(), d);
    return std::string(reinterpret_cast<char*>(d), 16);
}

bool accepted(const std::string& block, std::string* data = nullptr) {
    const char* p = nullptr;
    std::size_t n = 0;
    if (!scpi_setup_block_check(block.data(), block.size(), &p, &n))
        return false;
    if (data)
        data->assign(p, n);
    return true;
}

TEST(SetupBlock, FrameOfAThousandBytes) {
    const std::string data(1000, 'x');
    const std::string block = scpi_setup_block_build(data.data(), data.size());
    ASSERT_EQ(block.size(), 1037u);
    EXPECT_EQ(block.substr(0, 20), "#9000001025TALVENOXA");
    EXPECT_EQ(block.substr(20, 1000), data);
    EXPECT_EQ(block.substr(1020, 16), digest_of(data));
    EXPECT_EQ(block.back(), '\n');
    EXPECT_EQ(scpi_setup_block_build(data.data(), 0), "") << "no setup, no block";
    EXPECT_EQ(scpi_setup_block_build(std::string(kSetupDataMax + 1, 'x').data(), kSetupDataMax + 1), "")
        << "a block must fit its buffer";
    EXPECT_EQ(scpi_setup_block_build(std::string(kSetupDataMax, 'x').data(), kSetupDataMax).size(),
              kSetupBlockBuffer);
}

TEST(SetupBlock, ChecksHeaderTagDigestAndLength) {
    const std::string data = "CH1_ACTIVE:1\nTIMEBASE:5\n";
    const std::string block = scpi_setup_block_build(data.data(), data.size());
    std::string four = "#4" + block.substr(7);
    ASSERT_EQ(four.substr(0, 6), "#40049");
    const auto flip = [&](std::size_t at) {
        std::string b = block;
        b[at] ^= 0x01;
        return b;
    };
    const struct {
        const char* name;
        std::string block;
        bool ok;
    } cases[] = {
        {"as built", block, true},
        {"without the final line feed", block.substr(0, block.size() - 1), true},
        {"four length digits", four, true},
        {"one data byte changed", flip(20 + 3), false},
        {"one digest byte changed", flip(20 + data.size() + 5), false},
        {"one tag byte changed", flip(12), false},
        {"one byte short", block.substr(0, block.size() - 2), false},
        {"declared length below tag and digest", "#224TALVENOXA" + std::string(20, 'x'), false},
        {"no digit count", "#A" + block.substr(2), false},
        {"a digit count of zero", "#0" + block.substr(2), false},
        {"length digits that are not digits", "#9000x01049" + block.substr(11), false},
    };
    for (const auto& c : cases) {
        std::string got;
        EXPECT_EQ(accepted(c.block, &got), c.ok) << c.name;
        if (c.ok)
            EXPECT_EQ(got, data) << c.name;
    }
}

TEST(FileCommands, TypeOfAName) {
    const std::pair<const char*, int> cases[] = {
        {"a.png", 1},  {"a.BMP", 2},   {"a.jpg", 4},       {"w.bsv", 64},    {"w.csv", 32},
        {"r.dat", 16}, {"s.set", 256}, {"x.bode.csv", 32}, {"a.png.csv", 1}, {"readme", 67108864},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file_type_from_name(c.first), c.second) << c.first;
}

TEST(InterfaceTest, PortsAndLinkText) {
    EXPECT_EQ(interface_test_text({"1.1", "1.3"}, true), "\"USB1.1\":1,\"USB1.3\":1,\"LAN1\":1\n");
    EXPECT_EQ(interface_test_text({}, false), "\"USB0\":0,\"LAN1\":0\n");
    // A disk and its partition share a port; nodes that are no SCSI disks do not count.
    EXPECT_EQ(udisk_port_list(
                  {{"/dev/sdb", "1.3"}, {"/dev/sdb1", "1.3"}, {"/dev/mmcblk0", "1.2"}, {"/dev/sda", "1.1"}}),
              (std::vector<std::string>{"1.1", "1.3"}));
}

// A session with the channel models registered as settings and the board's stand-ins in a
// private root, so that a setup can be exported, changed and loaded back.
class SetupFileCmd : public ScpiCmdSession {
  protected:
    static void SetUpTestSuite() {
        set_y_links(&links);
        create_y_controller();
        sys_param_init();
    }
    void SetUp() override {
        ScpiCmdSession::SetUp();
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        get_y_controller()->set_channel_active(1, false);
    }

    // The transport's side of a block transfer: the command marks the session as waiting, the
    // next message is collected whole, and the saved command runs again to take it.
    std::string send_block(const std::string& command, const std::string& block) {
        send(command);
        if (ctx()->block_pending != 1 || ctx()->block_state != SCPI_BLOCK_WAITING) {
            ADD_FAILURE() << command << " did not wait for a block";
            return {};
        }
        EXPECT_GE(ctx()->block_limit, block.size());
        free(ctx()->block_buf);
        ctx()->block_buf = static_cast<char*>(malloc(block.size() + 1));
        std::memcpy(ctx()->block_buf, block.data(), block.size());
        ctx()->block_len = ctx()->block_cap = static_cast<uint32_t>(block.size());
        free(ctx()->saved_cmd);
        ctx()->saved_cmd = strdup(command.c_str());
        ctx()->saved_len = static_cast<uint32_t>(command.size());
        ctx()->saved_cap = ctx()->saved_len + 1;
        ctx()->block_state = SCPI_BLOCK_COMPLETE;
        const std::string reply = send("");
        EXPECT_EQ(ctx()->block_pending, 0);
        return reply;
    }

    static bool ch2_on() { return get_y_controller()->get_model(1)->get_active(); }

    static inline YLinks links;
    osc::test::TempRoot root;
};

TEST_F(SetupFileCmd, ConfigBlockRestoresAChangedSettingSentEitherWay) {
    for (const char* query : {":CONFIG?\n", ":SYSTem:SETup?\n"}) {
        const std::string reply = send(query);
        ASSERT_GT(reply.size(), 37u) << query;
        EXPECT_EQ(reply.substr(0, 2), "#9");
        EXPECT_EQ(reply.substr(11, 9), "TALVENOXA");
        const std::string data = block_payload(reply).substr(9);
        ASSERT_GE(data.size(), 16u);
        EXPECT_EQ(data.substr(data.size() - 16), digest_of(data.substr(0, data.size() - 16))) << query;
        EXPECT_EQ(reply.back(), '\n');
        EXPECT_TRUE(errors().empty()) << query;
    }
    const std::string block = send(":CONFIG?\n");
    const struct {
        const char* command;
        std::string block;
    } cases[] = {
        {":CONFIG 1\n", block},
        {":CONFIG 1\n", block.substr(0, block.size() - 1)},
        {":SYSTem:SETup\n", block},
    };
    for (const auto& c : cases) {
        get_y_controller()->set_channel_active(1, true);
        EXPECT_EQ(send_block(c.command, c.block), "") << c.command;
        EXPECT_FALSE(ch2_on()) << c.command << " with " << c.block.size() << " bytes";
        EXPECT_TRUE(errors().empty()) << c.command;
    }
}

// The block as the command's own parameter, as generic instrument libraries send it: the
// setup is loaded when the command completes, and the next message is parsed as a message.
TEST_F(SetupFileCmd, BlockInTheCommandsOwnMessageIsLoadedAtOnce) {
    const std::string block = send(":SYSTem:SETup?\n");
    ASSERT_GT(block.size(), 37u);
    const std::string payload = block_payload(block);
    const std::string len = std::to_string(payload.size());
    std::string damaged = payload;
    damaged[payload.size() / 2] ^= 0x20;
    const struct {
        const char* name;
        std::string message;
        bool loads;
    } cases[] = {
        {"the query's block fed back", ":SYSTem:SETup " + block, true},
        {"short header, CR LF", ":SYSTem:SETup #" + std::to_string(len.size()) + len + payload + "\r\n", true},
        {"indefinite length", ":SYSTem:SETup #0" + payload + "\n", true},
        {":CONFIG with the block", ":CONFIG #" + std::to_string(len.size()) + len + payload + "\n", true},
        {"damaged", ":SYSTem:SETup #" + std::to_string(len.size()) + len + damaged + "\n", false},
        {"damaged, indefinite length", ":CONFIG #0" + damaged + "\n", false},
    };
    for (const auto& c : cases) {
        get_y_controller()->set_channel_active(1, true);
        EXPECT_EQ(send(c.message), "") << c.name;
        EXPECT_EQ(ch2_on(), !c.loads) << c.name;
        EXPECT_EQ(ctx()->block_pending, 0) << c.name << ": nothing waits for a further block";
        EXPECT_EQ(errors(), c.loads ? std::vector<int>{} : std::vector<int>{-230}) << c.name;
        EXPECT_FALSE(send("*IDN?\n").empty()) << c.name << ": the next query is answered";
    }
}

// An indefinite-length block ends with its message only: line ends inside it, and a message
// fed in parts while the transport says more follows, are data.
TEST_F(SetupFileCmd, IndefiniteBlockWaitsForTheEndOfItsMessage) {
    const std::string payload = block_payload(send(":SYSTem:SETup?\n"));
    ASSERT_NE(payload.find('\n'), std::string::npos) << "the setup text holds line ends";
    get_y_controller()->set_channel_active(1, true);
    const std::string message = ":SYSTem:SETup #0" + payload + "\n";
    const std::size_t cut = message.size() / 2;
    ctx()->input_more = 1;
    EXPECT_EQ(send(message.substr(0, cut)), "");
    EXPECT_TRUE(ch2_on()) << "nothing runs before the end of the message";
    ctx()->input_more = 0;
    send(message.substr(cut));
    EXPECT_FALSE(ch2_on());
    EXPECT_TRUE(errors().empty());
}

TEST_F(SetupFileCmd, DamagedBlockChangesNothingAndQueues230) {
    const std::string block = send(":CONFIG?\n");
    for (std::size_t at : {std::size_t{12}, std::size_t{30}, block.size() - 3}) {
        std::string bad = block;
        bad[at] ^= 0x20;
        get_y_controller()->set_channel_active(1, true);
        send_block(":CONFIG 1\n", bad);
        EXPECT_TRUE(ch2_on()) << "byte " << at;
        EXPECT_EQ(errors(), std::vector<int>{-230}) << "byte " << at;
    }
    // Data that is no block at all.
    send_block(":CONFIG 1\n", "hello\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    send(":CONFIG\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
    EXPECT_EQ(ctx()->block_pending, 0);
}

TEST_F(SetupFileCmd, FileNamesThatLeaveTheirFolderAreRefused) {
    const std::string long_name = std::string(252, 'a') + ".set";
    const struct {
        std::string line;
        int error;
    } cases[] = {
        {":FILE:SAVe \"../x.set\"\n", -257},
        {":FILE:SAVe \"sub/x.set\"\n", -257},
        {":FILE:LOAD \"..\"\n", -257},
        {":FILE:LOAD \"/etc/passwd.set\"\n", -257},
        {":FILE:SAVe \"" + long_name + "\"\n", -257},
        {":FILE:SAVe \"\"\n", -222},
        {":FILE:SAVe FLASH\n", -222},
        {":FILE:SAVe \"w.csv\"\n", -226},
        {":FILE:SAVe \"w.csv\",FLASH\n", -222},
        {":FILE:LOAD \"r.dat\",CHAN1\n", -101},
        {":FILE:SAVe \"w.txt\"\n", -200},
        {":FILE:SAVe? \"w.csv\",CHAN1\n", -200},
        // Names no saved file could carry.
        {":FILE:SAVe \".set\"\n", -257},
        {":FILE:SAVe \" .set\"\n", -257},
        {":FILE:SAVe \"*.set\"\n", -257},
        {":FILE:SAVe \"a?.png\"\n", -257},
        {":FILE:SAVe \".csv\",CHAN1\n", -257},
    };
    for (const auto& c : cases) {
        send(c.line);
        EXPECT_EQ(errors(), std::vector<int>{c.error}) << c.line;
    }
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p8/x.set"));
}

TEST_F(SetupFileCmd, SetupFilesThatAreNoSetupFailToLoadAndChangeNothing) {
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"byte.set", "x"},
        {"nul.set", std::string(256, '\0')},
        {"line.set", std::string(3000, 'F')},
        {"cut.set", "x:1;\ny:2;\n[1]chan"},
    };
    for (const auto& f : files) {
        root.write(std::string("/run/media/mmcblk0p8/storage/setting/") + f.name, f.text);
        get_y_controller()->set_channel_active(1, true);
        send(std::string(":FILE:LOAD \"") + f.name + "\"\n");
        EXPECT_EQ(errors(), std::vector<int>{-200}) << f.name;
        EXPECT_TRUE(ch2_on()) << f.name;
    }
}

TEST_F(SetupFileCmd, SaveAndLoadWithoutTheirFilesOrDisk) {
    // A source that is off writes nothing and says so in the error queue; an active one
    // settles its settings and posts the request; the disk location without a disk fails; a
    // setup that does not exist fails.
    int posted = 0;
    get_scpi_file_links().request_save = [&](int r) { posted = r; };
    for (const char* off : {":FILE:SAVe \"wave1.csv\",CHAN2\n", ":FILE:SAVe \"wave1.dat\",CHAN2\n",
                            ":FILE:SAVe \"m.csv\",MATH1\n"}) {
        send(off);
        EXPECT_EQ(posted, 0) << off;
        EXPECT_EQ(errors(), std::vector<int>{-200}) << off;
    }
    get_y_controller()->set_channel_active(1, true);
    // Without its folder on the medium a save would come to nothing: refused at once.
    for (const char* no_folder : {":FILE:SAVe \"wave1.csv\",CHAN2\n", ":FILE:SAVe \"p.png\"\n",
                                  ":FILE:SAVe \"s.set\"\n"}) {
        send(no_folder);
        EXPECT_EQ(posted, 0) << no_folder;
        EXPECT_EQ(errors(), std::vector<int>{-200}) << no_folder;
    }
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/wave"));
    EXPECT_EQ(send(":FILE:SAVe \"wave1.csv\",CHAN2\n"), "");
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(errors().empty());
    kel_storage_control& sc = kel_storage_control::instance();
    char text[256] = {};
    ASSERT_TRUE(sc.get_wave_save_path(text, sizeof text));
    EXPECT_STREQ(text, "Local:/wave");
    ASSERT_TRUE(sc.get_wave_save_name(text, sizeof text));
    EXPECT_STREQ(text, "wave1");
    EXPECT_EQ(sc.get_data_source(), 1) << "CSV";
    EXPECT_EQ(sc.get_wave_source(), 1) << "channel 2";
    posted = 0;
    send(":FILE:SAVe \"wave1.csv\",CHAN2,UDISK\n");
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(errors(), std::vector<int>{-200});
    send(":FILE:LOAD \"s.set\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    get_scpi_file_links().request_save = nullptr;
}

// Running in roll or scan mode the waveform saver takes no record: a remote save of any format
// is refused with its error instead of answering "No error" for a file that never comes; once
// the acquisition runs normally again the save is posted.
TEST_F(SetupFileCmd, AWaveformSaveInRollOrScanModeIsRefused) {
    AcqLinks acq;
    set_acq_links(&acq);
    AcquireControl ctl([](int) { return true; });
    set_acquire_controller(&ctl);
    AcquireSystem sys(&ctl);
    set_acquire_system(&sys);
    get_y_controller()->set_channel_active(1, true);
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/wave"));
    int posted = 0;
    get_scpi_file_links().request_save = [&](int r) { posted = r; };
    ctl.set_acq_status(5, false);
    for (const char* save : {":FILE:SAVe \"w.dat\",CHAN2\n", ":FILE:SAVe \"w.csv\",CHAN2\n",
                             ":FILE:SAVe \"w.bsv\",CHAN2\n"}) {
        send(save);
        EXPECT_EQ(posted, 0) << save;
        EXPECT_EQ(errors(), std::vector<int>{-221}) << save;
    }
    ctl.set_acq_status(1, false);
    EXPECT_EQ(send(":FILE:SAVe \"w.dat\",CHAN2\n"), "");
    EXPECT_EQ(posted, 2);
    EXPECT_TRUE(errors().empty());
    get_scpi_file_links().request_save = nullptr;
    set_acquire_system(nullptr);
    set_acquire_controller(nullptr);
    set_acq_links(nullptr);
}

// A save that comes while the one before is still being taken or written waits for it instead
// of replacing its request: the request is posted once the savers have settled.
TEST_F(SetupFileCmd, SaveWaitsForTheSaveBefore) {
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/picture"));
    int unsettled_answers = 3, posted = 0, settled_when_posted = -1;
    get_scpi_file_links().saves_settled = [&] {
        if (unsettled_answers == 0)
            return true;
        --unsettled_answers;
        return false;
    };
    get_scpi_file_links().request_save = [&](int r) {
        posted = r;
        settled_when_posted = unsettled_answers;
    };
    EXPECT_EQ(send(":FILE:SAVe \"p.png\"\n"), "");
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(settled_when_posted, 0) << "posted only after the save before was done";
    EXPECT_TRUE(errors().empty());
    get_scpi_file_links().saves_settled = nullptr;
    get_scpi_file_links().request_save = nullptr;
}

// A save whose write the storage refuses (its folder leads out of the instrument's files) queues
// its error: the command does not leave "No error" behind for a file that was never written.
TEST_F(SetupFileCmd, ARefusedWriteQueuesItsError) {
    const std::string outside = root.path() + "-outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage"));
    std::filesystem::create_directory_symlink(outside, root.host("/run/media/mmcblk0p8/storage/setting"));
    // The storage's own writer, as the save windows run it.
    get_scpi_file_links().request_save = [](int) {
        SaveTarget t;
        if (prepare_setup_target(t, {}) == 0)
            write_setup(t);
    };
    EXPECT_EQ(send(":FILE:SAVe \"s.set\"\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-250});
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // Written where it may be: no error.
    std::filesystem::remove(root.host("/run/media/mmcblk0p8/storage/setting"));
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/setting"));
    EXPECT_EQ(send(":FILE:SAVe \"s.set\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(root.exists("/run/media/mmcblk0p8/storage/setting/s.set"));
    get_scpi_file_links().request_save = nullptr;
    std::filesystem::remove_all(outside);
}

// A name that is free but held by a file in another letter case (CON.set beside a save of
// con.set) goes to the next indexed name, as a taken name does (a USB stick cannot hold both),
// and the client is told where the file went: it asked for a name no file had. A name taken as
// written is indexed without a word (the naming rule of remote saves); a free one is written as
// asked.
TEST_F(SetupFileCmd, ANameHeldInAnotherLetterCaseIsReported) {
    const std::string dir = "/run/media/mmcblk0p8/storage/setting";
    std::filesystem::create_directories(root.host(dir));
    get_scpi_file_links().request_save = [](int) {
        SaveTarget t;
        if (prepare_setup_target(t, {}) == 0)
            write_setup(t);
    };
    EXPECT_EQ(send(":FILE:SAVe \"free.set\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(root.exists(dir + "/free.set"));
    EXPECT_EQ(send(":FILE:SAVe \"free.set\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(root.exists(dir + "/free_1.set"));
    root.write(dir + "/CON.set", "x");
    EXPECT_EQ(send(":FILE:SAVe \"con.set\"\n"), "");
    EXPECT_EQ(send(":SYSTem:ERRor?\n"), "-293,\"Referenced name already exists;saved as con_1.set\"\r\n");
    EXPECT_TRUE(root.exists(dir + "/con_1.set"));
    EXPECT_EQ(root.read(dir + "/CON.set"), "x");
    get_scpi_file_links().request_save = nullptr;
}

// A load right after an acknowledged save finds the file whole: it waits until the saves posted
// before it are written.
TEST_F(SetupFileCmd, LoadWaitsForTheSavesBefore) {
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/setting"));
    int unsettled_answers = 3;
    get_scpi_file_links().saves_settled = [&] {
        if (unsettled_answers == 0)
            return true;
        if (--unsettled_answers == 0) // the writer finishes the file
            root.write("/run/media/mmcblk0p8/storage/setting/s.set", "[1]Active:false;\n");
        return false;
    };
    root.write("/run/media/mmcblk0p8/storage/setting/s.set", "[1]Active:fa");
    get_y_controller()->set_channel_active(1, true);
    EXPECT_EQ(send(":FILE:LOAD \"s.set\"\n"), "");
    EXPECT_EQ(unsettled_answers, 0) << "loaded once the saves were settled";
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(ch2_on());
    get_scpi_file_links().saves_settled = nullptr;
}

TEST_F(SetupFileCmd, BodeTableGoesToTheStickWithItsByteOrderMark) {
    bode_controller_init();
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage"));
    osc::test::SimStick stick(root);
    ASSERT_TRUE(stick.insert());
    EXPECT_EQ(send(":FILE:SAVe \"x.bode.csv\",UDISK\n"), "");
    EXPECT_TRUE(errors().empty());
    const std::string csv = root.read(std::string(osc::test::SimStick::kMount) + "/x.bode.csv");
    ASSERT_GE(csv.size(), 3u);
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(SetupFileCmd, TheBodeWindowsOwnCsvLoadsBackAndOtherCsvFilesAreRefused) {
    bode_controller_init();
    bode_control* bode = bode_control::instance();
    ASSERT_NE(bode, nullptr);
    bode_model& m = bode->model();
    constexpr const char* kLocal = "/run/media/mmcblk0p8/storage";
    std::filesystem::create_directories(root.host(kLocal));
    m.set_save_file_name("sweep", 5, false);
    m.set_save_file_path("Local", 5, false);
    m.set_start_rate_hz(1000, false);
    ASSERT_EQ(bode->save_csv(), 0);
    ASSERT_TRUE(root.exists(std::string(kLocal) + "/sweep.csv"));
    m.set_start_rate_hz(5000, false);
    EXPECT_EQ(send(":FILE:LOAD \"sweep.csv\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(m.get_start_rate_hz(), 1000);

    // A waveform table is no Bode file: refused, and the settings stay.
    root.write(std::string(kLocal) + "/wave.csv", "Time(s),CH1(V)\n0,1\n");
    m.set_start_rate_hz(5000, false);
    send(":FILE:LOAD \"wave.csv\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    EXPECT_EQ(m.get_start_rate_hz(), 5000);
}

TEST_F(SetupFileCmd, InterfaceTestListsTheSticksPorts) {
    HotplugCheck::instance().set_network_status(false, false);
    EXPECT_EQ(send(":INTerface:TEST:RESult?\n"), "\"USB0\":0,\"LAN1\":0\n");
    root.write(std::string(kSimUsbPortDir) + "/sdb1", "1.3\n");
    root.write(std::string(kSimUsbPortDir) + "/sda1", "1.1\n");
    HotplugCheck::instance().set_network_status(true, false);
    EXPECT_EQ(send(":INT:TEST:RES?\n"), "\"USB1.1\":1,\"USB1.3\":1,\"LAN1\":1\n");
    HotplugCheck::instance().set_network_status(false, false);
    EXPECT_TRUE(errors().empty());
}

} // namespace
