// Error queue, its reply form and the status registers.
#include <string>

#include "plugins/scpi/parser/scpi_parser.h"
#include "tests/plugins/scpi/scpi_session_fixture.h"

using ErrorQueueTest = ScpiSession;

TEST_F(ErrorQueueTest, OverflowKeepsFirstSixteenThenQueueOverflow) {
    for (int i = 0; i < 20; ++i)
        scpi_error_push(ctx(), -100 - i);
    std::string expected;
    for (int i = 0; i < 16; ++i)
        expected += std::to_string(-100 - i) + ",\"" + scpi_error_text(-100 - i) + "\"\r\n";
    expected += "-350,\"Queue overflow\"\r\n";
    expected += "0,\"No error\"\r\n";
    std::string got;
    for (int i = 0; i < 18; ++i)
        got += send(":SYSTem:ERRor?\n");
    EXPECT_EQ(got, expected);
}

TEST_F(ErrorQueueTest, ReplyForms) {
    struct Case {
        int code;
        std::string info;
        std::string reply;
    } cases[] = {
        {-200, "say \"hi\"", "-200,\"Execution error;say \"\"hi\"\"\"\r\n"},
        {5, "", "5,\"Unknown error\"\r\n"},
        {-363, "", "-363,\"Input buffer overrun\"\r\n"},
    };
    for (const Case& c : cases) {
        if (c.info.empty())
            scpi_error_push(ctx(), c.code);
        else
            scpi_error_push_info(ctx(), c.code, c.info.c_str(), 0);
        EXPECT_EQ(send(":SYST:ERR?\n"), c.reply);
    }
}

TEST_F(ErrorQueueTest, LongUnitTextIsCutTo255BetweenTheQuotes) {
    const std::string unit = "X" + std::string(299, 'Y');
    send(unit + "\n");
    const std::string reply = send(":SYST:ERR?\n");
    const size_t open = reply.find('"');
    const size_t close = reply.rfind('"');
    ASSERT_NE(open, close);
    EXPECT_EQ(close - open - 1, 255u);
    EXPECT_EQ(reply.substr(0, open + 20), "-113,\"Undefined header;XY");
}

TEST_F(ErrorQueueTest, SetFormEmptiesTheQueue) {
    scpi_error_push(ctx(), -222);
    scpi_error_push(ctx(), -226);
    send(":SYSTem:ERRor\n");
    EXPECT_EQ(scpi_error_count(ctx()), 0);
    EXPECT_EQ(send(":SYST:ERR?\n"), "0,\"No error\"\r\n");
}

TEST_F(ErrorQueueTest, ErrorClassesSetStatusBits) {
    send("NOSUCH\n");
    EXPECT_EQ(scpi_reg_get(ctx(), SCPI_REG_ESR), 0x20);
    EXPECT_EQ(scpi_reg_get(ctx(), SCPI_REG_STB) & 0x04, 0x04);
    send(":SYST:ERR?\n");
    EXPECT_EQ(scpi_reg_get(ctx(), SCPI_REG_STB) & 0x04, 0) << "an empty queue clears the summary bit";

    struct Case {
        int code;
        uint16_t esr;
    } cases[] = {{-222, 0x10}, {-310, 0x08}, {-410, 0x04}, {-500, 0x80}, {-600, 0x40},
                 {-700, 0x02}, {-800, 0x01}, {5, 0x00}};
    for (const Case& c : cases) {
        scpi_clear_status(ctx());
        scpi_error_push(ctx(), c.code);
        EXPECT_EQ(scpi_reg_get(ctx(), SCPI_REG_ESR), c.esr) << c.code;
    }
}

namespace {
int g_srq_calls = 0;
int g_last_stb = 0;
int count_control(scpi_context_t*, int ctrl, int value) {
    if (ctrl == SCPI_CTRL_SRQ) {
        ++g_srq_calls;
        g_last_stb = value;
    }
    return 1;
}
} // namespace

TEST(StatusRegisters, EnabledEventRequestsService) {
    scpi_session_callbacks cb{nullptr, nullptr, count_control, nullptr, nullptr};
    scpi_context_t* ctx = static_cast<scpi_context_t*>(calloc(1, sizeof(scpi_context_t)));
    ASSERT_TRUE(scpi_init(ctx, 0, &cb, nullptr, 16, ctx->err_storage, SCPI_ERROR_QUEUE_SIZE));
    g_srq_calls = 0;
    scpi_reg_set(ctx, SCPI_REG_ESE, 0x20);
    scpi_reg_set(ctx, SCPI_REG_SRE, 0x20);
    scpi_error_push(ctx, -101);
    EXPECT_EQ(scpi_reg_get(ctx, SCPI_REG_STB) & 0x60, 0x60);
    EXPECT_EQ(g_srq_calls, 2) << "once for the event summary bit, once for the queue bit";
    EXPECT_EQ(g_last_stb & 0x40, 0x40);

    // A rising condition bit lands in the event register and, when enabled, in STB.
    scpi_reg_set(ctx, SCPI_REG_QUESE, 0x01);
    scpi_reg_set(ctx, SCPI_REG_QUESC, 0x01);
    EXPECT_EQ(scpi_reg_get(ctx, SCPI_REG_QUES), 0x01);
    EXPECT_EQ(scpi_reg_get(ctx, SCPI_REG_STB) & 0x08, 0x08);

    scpi_clear_status(ctx);
    EXPECT_EQ(scpi_reg_get(ctx, SCPI_REG_ESR), 0);
    EXPECT_EQ(scpi_reg_get(ctx, SCPI_REG_STB) & 0x2C, 0);
    scpi_deinit(ctx);
    free(ctx);
}
