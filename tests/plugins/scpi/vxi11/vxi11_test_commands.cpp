#include "tests/plugins/scpi/vxi11/vxi11_test_commands.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/parser/scpi_reply.h"

namespace vxi11_test {

std::vector<std::string>& collected_blocks() {
    static std::vector<std::string> v;
    return v;
}

int& block_calls() {
    static int n = 0;
    return n;
}

std::atomic<int>& waits_done() {
    static std::atomic<int> n{0};
    return n;
}

LongUnit& long_unit() {
    static LongUnit u;
    return u;
}

std::atomic<std::thread::id>& quick_thread() {
    static std::atomic<std::thread::id> id;
    return id;
}

namespace {

int idn(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    static const char text[] = "TEST,UNIT,0123456789,V1.00.0035\r\n";
    scpi_result_text(ctx, text, sizeof text - 1);
    return 1;
}

int echo(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    std::string reply(t.text, t.len);
    reply += "\r\n";
    scpi_result_text(ctx, reply.data(), reply.size());
    return 1;
}

int big(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long n = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    std::string reply;
    for (long i = 0; i < n; ++i)
        reply += static_cast<char>('0' + i % 10);
    reply += "\r\n";
    scpi_result_text(ctx, reply.data(), reply.size());
    return 1;
}

int block(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    ++block_calls();
    // An optional parameter is the most data the command takes, or SIZED: the data is a
    // definite-length block.
    scpi_token_t t;
    const bool given = scpi_next_param(ctx, &t, false);
    if (!ctx->block_pending) {
        ctx->block_pending = 1;
        ctx->block_state = SCPI_BLOCK_WAITING;
        if (given && std::string(t.text, t.len) == "SIZED")
            ctx->block_sized = 1;
        else if (given)
            ctx->block_limit = static_cast<uint32_t>(strtoul(std::string(t.text, t.len).c_str(), nullptr, 10));
        return 1;
    }
    collected_blocks().emplace_back(ctx->block_buf ? ctx->block_buf : "", ctx->block_len);
    return 1;
}

// Stands for a command that takes a while.
int wait(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(strtol(std::string(t.text, t.len).c_str(), nullptr, 10)));
    ++waits_done();
    return 1;
}

// Stands for a command whose one unit takes long: its work holds until the test lets it go
// (30 s at most) and fails when the test says so.
int hold(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    LongUnit& u = long_unit();
    return scpi_run_long_unit(ctx, [&u] {
        u.started = true;
        ++u.running;
        u.thread = std::this_thread::get_id();
        for (int i = 0; i < 3000 && !u.release.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        --u.running;
        u.ended = true;
        return u.fail.load() ? -1 : 1;
    });
}

// A quick command: answers "quick" and notes the thread it ran on.
int quick(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    quick_thread() = std::this_thread::get_id();
    static const char text[] = "quick\r\n";
    scpi_result_text(ctx, text, sizeof text - 1);
    return 1;
}

const scpi_cmd_entry_t kTable[] = {
    {"*IDN?", idn, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:QUICk?", quick, nullptr, SCPI_FLAG_QUICK, 0, nullptr, 0, nullptr, 0},
    {":TEST:ECHO?", echo, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:BIG?", big, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:BLOCk", block, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:WAIT", wait, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:HOLD", hold, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":SYSTem:ERRor?", scpi_system_error_query, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

const scpi_cmd_entry_t kTestGroupTable[] = {
    {":TEST:ECHO?", echo, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:BIG?", big, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":TEST:BLOCk", block, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

void register_test_commands() {
    static scpi_cmd_group group("SPECIAL_CMD", kTable, -1);
}

void register_test_group() {
    static scpi_cmd_group group(":TEST", kTestGroupTable, 0);
}

} // namespace vxi11_test
