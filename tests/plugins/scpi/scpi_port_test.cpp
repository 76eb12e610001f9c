// The session port: joined replies, transport offsets, block transfers and the bounds of
// the reply buffer.
#include <cstring>
#include <string>

#include "plugins/scpi/scpi_app/scpi_app.h"
#include "tests/plugins/scpi/scpi_session_fixture.h"

using PortTest = ScpiSession;

TEST_F(PortTest, RepliesOfOneInput) {
    EXPECT_EQ(send(":TEST:A?;:TEST:B?\n"), "a;b\r\n");
    EXPECT_EQ(send(":TEST:A?\n:TEST:B?\n"), "ab\r\n") << "messages of one input answer back to back";
    EXPECT_EQ(send("*IDN?\n"), "0\r\n") << "every input starts a new reply";
}

TEST_F(PortTest, OffsetLeavesTransportHeaderAlone) {
    memset(ctx()->send_buf, 'Z', 12);
    EXPECT_EQ(send(":TEST:A?\n", 12), "a\r\n");
    EXPECT_EQ(std::string(ctx()->send_buf, 12), std::string(12, 'Z'));
    EXPECT_EQ(ctx()->send_len, 3u);
}

TEST_F(PortTest, CompletedBlockTransferRunsTheSavedMessage) {
    char saved[] = ":TEST:A?\n";
    ctx()->saved_cmd = static_cast<char*>(malloc(sizeof saved));
    memcpy(ctx()->saved_cmd, saved, sizeof saved);
    ctx()->saved_cap = sizeof saved;
    ctx()->saved_len = sizeof saved - 1;
    ctx()->block_pending = 1;
    ctx()->block_state = SCPI_BLOCK_COMPLETE;
    ctx()->block_len = 5;
    EXPECT_EQ(send(":TEST:B?\n"), "a\r\n");
    EXPECT_EQ(ctx()->block_pending, 0);
    EXPECT_EQ(ctx()->block_state, static_cast<uint32_t>(SCPI_BLOCK_IDLE));
    EXPECT_EQ(ctx()->block_len, 0u);
    EXPECT_EQ(send(":TEST:B?\n"), "b\r\n");
}

TEST_F(PortTest, BlockHeader) {
    char buf[16];
    EXPECT_EQ(scpi_block_header(buf, 1234), 11);
    EXPECT_STREQ(buf, "#9000001234");
    EXPECT_EQ(scpi_block_header(buf, 0), 11);
    EXPECT_STREQ(buf, "#9000000000");
    EXPECT_EQ(scpi_block_header(buf, -1), 0);
}

// Only one line end is taken off a block before the next reply: its own data stays whole.
TEST_F(PortTest, BlockDataEndingInLineFeedSurvivesJoining) {
    rec().block = std::string("xy\r\n\n", 5);
    EXPECT_EQ(send(":TEST:BLOC?;:TEST:A?\n"), std::string("#9000000005xy\r\n\n;a\r\n"));
    rec().block_line_end = false;
    rec().block = "pq";
    EXPECT_EQ(send(":TEST:BLOC?\n"), "#9000000002pq");
}

TEST_F(PortTest, LineEndOnlyItemIsTakenBackByTheNextWrite) {
    send("");
    ctx()->send_pos = ctx()->send_buf;
    ctx()->send_len = 0;
    scpi_write(ctx(), "\r\n", 2);
    scpi_write(ctx(), "q", 1);
    EXPECT_EQ(ctx()->send_len, 1u);
    EXPECT_EQ(ctx()->send_pos, ctx()->send_buf + 1);
    EXPECT_EQ(std::string(ctx()->send_buf, 1), "q");
}

// A message whose replies pass the reply buffer answers nothing but the line end, -225 queued
// once; a message before it in the same input keeps its reply, and the next input is answered
// as usual.
TEST_F(PortTest, ReplyBufferIsNeverOverrunNorAReplyCut) {
    const int fill = static_cast<int>(SCPI_SEND_SIZE) - 10;
    const std::string msg = ":TEST:FILL? " + std::to_string(fill) + ";:TEST:FILL? 100;:TEST:FILL? 100\n";
    EXPECT_EQ(send(msg), "\r\n");
    EXPECT_EQ(error_codes(), std::vector<int>{-225}) << "reported once per message";

    rec().block = std::string(SCPI_SEND_SIZE, 'b');
    EXPECT_EQ(send(":TEST:BLOC?\n"), "\r\n");
    EXPECT_EQ(error_codes(), std::vector<int>{-225});
    EXPECT_EQ(send(":TEST:A?\n:TEST:BLOC?;:TEST:B?\n"), "a\r\n") << "the earlier message's reply stays";
    EXPECT_EQ(error_codes(), std::vector<int>{-225});
    EXPECT_EQ(send(":TEST:A?;:TEST:B?\n"), "a;b\r\n");
    EXPECT_TRUE(error_codes().empty());
}

// A session holds a small reply buffer until a reply needs more: a large reply made of many
// items and blocks comes out whole, the transport's header room stays untouched, and the next
// message starts small again.
TEST_F(PortTest, ReplyBufferGrowsAsRepliesNeedAndShrinksAfter) {
    constexpr uint32_t kSmall = 64 * 1024;
    EXPECT_LE(ctx()->send_cap, kSmall) << "a new session holds no large reply buffer";
    memset(ctx()->send_buf, 'Z', 12);
    rec().block = std::string(200000, 'b');
    std::string msg;
    for (int i = 0; i < 30; ++i)
        msg += ":TEST:FILL? 10000;";
    msg += ":TEST:BLOC?;:TEST:A?\n";
    const std::string reply = send(msg, 12);
    std::string expected;
    for (int i = 0; i < 30; ++i)
        expected += std::string(10000, 'x') + ";";
    expected += "#9000200000" + rec().block + ";a\r\n";
    EXPECT_EQ(reply.size(), expected.size());
    EXPECT_TRUE(reply == expected) << "the grown reply holds every item in order";
    EXPECT_EQ(std::string(ctx()->send_buf, 12), std::string(12, 'Z'));
    EXPECT_TRUE(error_codes().empty());
    EXPECT_GT(ctx()->send_cap, kSmall);

    EXPECT_EQ(send(":TEST:A?\n"), "a\r\n");
    EXPECT_LE(ctx()->send_cap, kSmall) << "the large buffer went with its reply";
}

TEST_F(PortTest, MissingContextOrBuffers) {
    EXPECT_EQ(scpi_port_input(nullptr, 0, "x\n", 2), -1);
    SCPI_Port bare;
    EXPECT_EQ(bare.init(), 0);
    EXPECT_EQ(bare.set_handlers(nullptr, nullptr), 0);
    bare.release();
    EXPECT_EQ(bare.context(), nullptr);
    EXPECT_EQ(bare.init_context(SCPI_PORT_LAN), -1);
    EXPECT_EQ(bare.set_handlers(nullptr, nullptr), -1);
    EXPECT_EQ(send("NOSUCH\n"), "");
    EXPECT_EQ(scpi_port_input(ctx(), 0, "*IDN?\n", 6), 0);
    EXPECT_EQ(scpi_port_input(ctx(), 0, "NOSUCH\n", 7), -1);
}
