// Message framing, units, relative headers and the parser's own errors.
#include <string>

#include "tests/plugins/scpi/scpi_session_fixture.h"

using ParserTest = ScpiSession;

TEST_F(ParserTest, RelativeHeaderTakesThePreviousPath) {
    send(":CHAN1:SCAL 1;OFFS 0\n");
    ASSERT_EQ(rec().calls.size(), 2u);
    EXPECT_EQ(rec().calls[0].handler, "scpi_channel_scale");
    EXPECT_EQ(rec().calls[1].handler, "scpi_channel_offset");
    EXPECT_EQ(rec().calls[1].values[0].integer, 1);
    EXPECT_EQ(rec().calls[1].values[1].number, 0.0);
    EXPECT_TRUE(error_codes().empty());
}

TEST_F(ParserTest, NoRelativeHeaderAfterCommonCommand) {
    send("*OPC;SCAL 1\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].handler, "scpi_test_opc");
    auto errs = take_errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].first, -113);
    EXPECT_EQ(errs[0].second, "SCAL 1");
}

// An undefined unit between two relative ones must not change the path the third one gets.
TEST_F(ParserTest, UndefinedUnitLeavesPreviousHeaderIntact) {
    send(":CHANnel1:SCALe 1;XYZ;OFFSet 0\n");
    ASSERT_EQ(rec().calls.size(), 2u);
    EXPECT_EQ(rec().calls[1].handler, "scpi_channel_offset");
    EXPECT_EQ(rec().calls[1].values[0].integer, 1);
    auto errs = take_errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].second, ":CHANnel1:XYZ");
}

TEST_F(ParserTest, MessageWaitsForItsLineEnd) {
    EXPECT_EQ(send(":CHAN1:SCAL 1"), "");
    EXPECT_TRUE(rec().calls.empty());
    send("\n");
    EXPECT_EQ(rec().calls.size(), 1u);
    send(":CHAN1:SCAL 2\r");
    ASSERT_EQ(rec().calls.size(), 2u);
    EXPECT_EQ(rec().calls[1].values[1].number, 2.0);
    EXPECT_EQ(send("   *IDN?\n"), "0\r\n") << "leading blanks are accepted";
}

TEST_F(ParserTest, LineFeedsInsideABlockDoNotEndTheMessage) {
    send_piece("TEST:NUMB #15a\nb");
    EXPECT_TRUE(rec().calls.empty());
    send("\nc\n");
    ASSERT_EQ(rec().calls.size(), 1u);
    const scpi_value_t& v = rec().calls[0].values[0];
    EXPECT_EQ(v.kind, SCPI_VAL_BLOCK);
    EXPECT_EQ(v.length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v.raw), 5), "a\nb\nc");

    send_piece("TEST:NUMB #210abc\n");
    send_piece("def");
    EXPECT_EQ(rec().calls.size(), 1u) << "a longer announced length keeps the message waiting";
    send("ghi\n");
    ASSERT_EQ(rec().calls.size(), 2u);
    EXPECT_EQ(rec().calls[1].values[0].length, 10u);
    EXPECT_TRUE(error_codes().empty());
}

TEST_F(ParserTest, OverlongInputIsDroppedWithOverrun) {
    const std::string chunk(300000, 'A');
    send(chunk);
    send(chunk);
    EXPECT_EQ(error_codes(), std::vector<int>{-363});
    EXPECT_EQ(ctx()->in_pos, 0u);
    EXPECT_EQ(send("*IDN?\n"), "0\r\n") << "the session works on after an overrun";
}

// A block that could never fit the input is refused when its length is read, not after
// everything behind it has been swallowed up to the limit.
TEST_F(ParserTest, BlockAnnouncingMoreThanTheInputTakesIsRefusedAtOnce) {
    struct Row {
        const char* name;
        std::string message;
    } rows[] = {
        {"nine digits", ":WFPG #9999999999abc\n"},
        {"message and line end one byte past the limit", "TEST:NUMB #6524269abc\n"},
    };
    for (const Row& r : rows) {
        send(r.message);
        EXPECT_EQ(error_codes(), std::vector<int>{-223}) << r.name;
        EXPECT_EQ(ctx()->in_pos, 0u) << r.name;
        EXPECT_EQ(send("*IDN?\n"), "0\r\n") << r.name << ": the next message runs";
    }
    // A block that could still fit waits for its data.
    send_piece("TEST:NUMB #6524268abc");
    EXPECT_TRUE(error_codes().empty());
    EXPECT_GT(ctx()->in_pos, 0u);
    ctx()->in_pos = 0;
    rec().calls.clear();
    send_piece("TEST:NUMB #6500000");
    send_piece(std::string(500000, 'x'));
    send("\n");
    EXPECT_TRUE(error_codes().empty());
    ASSERT_EQ(rec().calls.size(), 1u);
    EXPECT_EQ(rec().calls[0].values[0].length, 500000u);
}

// A message that ends (END) with a definite-length block short of its announced bytes fails
// there: the units before it run, the link answers the next message instead of taking it as
// block data.
TEST_F(ParserTest, BlockShortOfItsLengthAtTheMessageEndFails) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces;  // all but the last without END
        std::size_t calls;
    } rows[] = {
        {"one message", {"TEST:NUMB #9000001000abc\n"}, 0},
        {"in pieces", {"TEST:NUMB #9000001000", "abc\n"}, 0},
        {"length digits cut (no line end)", {"TEST:NUMB #90000"}, 0},
        {"after a unit that runs", {"TEST:NUMB 1;TEST:NUMB #15ab\n"}, 1},
    };
    for (const Row& r : rows) {
        rec().calls.clear();
        for (std::size_t i = 0; i + 1 < r.pieces.size(); ++i)
            send_piece(r.pieces[i]);
        send(r.pieces.back());
        EXPECT_EQ(rec().calls.size(), r.calls) << r.name;
        EXPECT_EQ(error_codes(), std::vector<int>{-161}) << r.name;
        EXPECT_EQ(ctx()->in_pos, 0u) << r.name;
        EXPECT_EQ(send("*IDN?\n"), "0\r\n") << r.name << ": the next query is answered";
    }
}

// Blocks whose declared length does not match the bytes the message (ended with END) carries.
// Each is refused as IEEE 488.2 sorts it, or taken whole where it is one, and the link's next
// message is parsed from its first byte: *IDN? answers, not IDN? or block data.
TEST_F(ParserTest, LyingBlocksNeverTakeTheNextMessage) {
    struct Row {
        const char* name;
        const char* message;
        std::size_t calls;          // of the block's command
        std::vector<int> errors;
        std::uint32_t length;       // of the block taken, when it is
    } rows[] = {
        {"one short: the length takes in the line end", "TEST:NUMB #14AAA\n", 0, {-161}, 0},
        {"one long: a byte left behind the block", "TEST:NUMB #12AAA\n", 0, {-101}, 0},
        {"a length past the message", "TEST:NUMB #19AAA\n", 0, {-161}, 0},
        {"a zero length with data behind it", "TEST:NUMB #10A\n", 0, {-101}, 0},
        {"indefinite: runs to the message end, the unit after it is data", "TEST:NUMB #0AAA;*IDN?\n", 1, {}, 9},
        {"END right behind a whole block is its terminator", "TEST:NUMB #13AAA", 1, {}, 3},
    };
    for (const Row& r : rows) {
        rec().calls.clear();
        const std::string reply = send(r.message);
        EXPECT_EQ(reply, "") << r.name;
        ASSERT_EQ(rec().calls.size(), r.calls) << r.name;
        if (r.calls)
            EXPECT_EQ(rec().calls[0].values[0].length, r.length) << r.name;
        EXPECT_EQ(error_codes(), r.errors) << r.name;
        EXPECT_EQ(ctx()->in_pos, 0u) << r.name << ": nothing of it is held";
        EXPECT_EQ(send("*IDN?\n"), "0\r\n") << r.name << ": the next message is parsed from its first byte";
        EXPECT_TRUE(error_codes().empty()) << r.name;
    }
}

TEST_F(ParserTest, UndefinedHeaderCarriesUnitTextAndNextUnitRuns) {
    send("FOO:BAR 1\r\n");
    auto errs = take_errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].first, -113);
    EXPECT_EQ(errs[0].second, "FOO:BAR 1");

    EXPECT_EQ(send("FOO;*IDN?\n"), "0\r\n");
    errs = take_errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].second, "FOO");
}

TEST_F(ParserTest, UnitErrors) {
    struct Case {
        const char* msg;
        std::vector<int> errors;
    } cases[] = {
        {"*IDN? @\n", {-101}},             // something after the data that is no separator
        {"TEST:NOCallback 5\n", {-108}},  // parameter left unread
        {"TEST:NONE 5\n", {-200}},        // entry takes no parameter
        {"BODE:X?\n", {-113}},            // claimed by an empty group
        {":*IDN?\n", {-113}},             // a common command never follows a colon
        {"*IDN?;;*IDN?\n", {}},           // an empty unit executes nothing
    };
    for (const Case& c : cases) {
        send(c.msg);
        EXPECT_EQ(error_codes(), c.errors) << c.msg;
    }
}

TEST_F(ParserTest, RepliesOfOneMessageAreJoined) {
    EXPECT_EQ(send(":TEST:A?;:TEST:B?;:TEST:A?\n"), "a;b;a\r\n");
}

// A command whose setting the medium could not keep is not acknowledged: -250 is queued (instead
// of success) and the next unit of the message runs as usual.
TEST_F(ParserTest, ASettingTheMediumCouldNotKeepAnswersAStorageError) {
    send("TEST:UNKept 1;:CHAN1:SCAL 1\n");
    ASSERT_EQ(rec().calls.size(), 2u);
    auto errs = take_errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_EQ(errs[0].first, -250);
    send(":CHAN1:SCAL 2\n");
    EXPECT_TRUE(take_errors().empty());
}

// Each command's changes are settled as one when the command ends, before the next unit runs: all
// kept, or all taken back when one of them could not be stored; one command's failure takes back
// nothing of another.
TEST_F(ParserTest, EachCommandsChangesAreKeptOrTakenBackTogether) {
    struct Case {
        const char* msg;
        std::vector<std::string> settled;
        std::vector<int> errors;
    } cases[] = {
        {"TEST:KEPT 1\n", {"kept"}, {}},
        {"TEST:UNKept 1\n", {"back"}, {-250}},
        {"TEST:KEPT 1;UNKept 1;KEPT 1\n", {"kept", "back", "kept"}, {-250}},
    };
    for (const Case& c : cases) {
        rec().settled.clear();
        send(c.msg);
        EXPECT_EQ(rec().settled, c.settled) << c.msg;
        EXPECT_EQ(error_codes(), c.errors) << c.msg;
    }
}
