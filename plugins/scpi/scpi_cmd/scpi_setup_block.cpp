#include "plugins/scpi/scpi_cmd/scpi_setup_block.h"

#include "core/hardware/HW_TaskManager.h"
#include "runtime_utils/md5.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/parser/scpi_types.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/storage/storage_setup_transfer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kErrDataCorrupt = -230;
constexpr int kErrMassStorage = -250;
constexpr std::size_t kHeaderLen = 11;

// A few bytes beyond the largest block: room for a line end and a client's padding.
constexpr std::uint32_t kReceiveLimit = kSetupBlockBuffer + 64;

void end_block(scpi_context_t* ctx) {
    ctx->block_len = 0;
}

} // namespace

std::string scpi_setup_block_build(const char* data, std::size_t length) {
    if (length == 0 || length > kSetupDataMax)
        return {};
    std::string block(length + 37, '\0');
    std::snprintf(&block[0], kHeaderLen + 1, "#9%09zu", length + 25);
    std::memcpy(&block[kHeaderLen], kSetupBlockTag, kSetupBlockTagLen);
    std::memcpy(&block[kHeaderLen + kSetupBlockTagLen], data, length);
    osc::md5_digest(data, length, reinterpret_cast<std::uint8_t*>(&block[20 + length]));
    block[36 + length] = '\n';
    return block;
}

bool scpi_setup_block_check(const char* p, std::size_t t, const char** data, std::size_t* data_len) {
    if (t < 2 || p[0] != '#' || p[1] < '1' || p[1] > '9')
        return false;
    const std::size_t digits = static_cast<std::size_t>(p[1] - '0');
    const std::size_t h = 2 + digits;
    if (t < h)
        return false;
    std::size_t n = 0;
    for (std::size_t i = 2; i < h; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        n = n * 10 + static_cast<std::size_t>(p[i] - '0');
    }
    if (t < h + n)
        return false;
    return scpi_setup_payload_check(p + h, n, data, data_len);
}

bool scpi_setup_payload_check(const char* p, std::size_t n, const char** data, std::size_t* data_len) {
    if (n < kSetupBlockTagLen + kSetupBlockDigestLen)
        return false;
    if (std::memcmp(p, kSetupBlockTag, kSetupBlockTagLen) != 0)
        return false;
    const char* text = p + kSetupBlockTagLen;
    const std::size_t len = n - kSetupBlockTagLen - kSetupBlockDigestLen;
    std::uint8_t digest[16];
    osc::md5_digest(text, len, digest);
    if (std::memcmp(digest, p + n - kSetupBlockDigestLen, kSetupBlockDigestLen) != 0)
        return false;
    *data = text;
    *data_len = len;
    return true;
}

int scpi_setup_block_query(scpi_context_t* ctx, scpi_value_t* result, const char* lock_label) {
    if (scpi_opc_pending(ctx) == 1)
        return -1;
    std::vector<char> buf(kSetupBlockBuffer, '\0');
    std::size_t len = 0;
    {
        scpi_main_lock lk(lock_label);
        if (!lk.owns_lock())
            return -1;
        len = Storage_SaveSetParamBuff(buf.data(), buf.size() - 20);
    }
    if (len == 0) {
        // The setup goes out through a scratch file in RAM: when it cannot be written (no memory
        // left) the client hears of a storage error, not of a command that failed to run.
        scpi_error_push(ctx, kErrMassStorage);
        return -1;
    }
    const std::string block = scpi_setup_block_build(buf.data(), len);
    if (block.empty())
        return -1;
    return scpi_value_set_string(result, block.data(), static_cast<unsigned>(block.size())) ? 1 : -1;
}

namespace {

// Loads the setup text of a block that passed its checks (framed); -230 queued when the block
// is refused. The load takes seconds for a large setup: it runs where the transport serves
// other clients meanwhile, under "mtxMainThread" taken there.
int load_setup(scpi_context_t* ctx, bool framed, const char* data, std::size_t data_len, const char* lock_label) {
    bool refused = !framed;
    const int r = refused ? -1 : scpi_run_long_unit(ctx, [&] {
        scpi_main_lock lk(lock_label);
        if (!lk.owns_lock())
            return -1;
        if (Storage_LoadSetParamBuff(data, static_cast<std::uint32_t>(data_len)) != 0) {
            refused = true;
            return -1;
        }
        hw_push_command(kHwCmdAll);
        return 1;
    });
    if (refused) {
        // A block that arrived damaged, or that the import refuses, must not be answered as
        // loaded: the client hears of it through the error queue.
        scpi_error_push(ctx, kErrDataCorrupt);
    }
    return r;
}

} // namespace

int scpi_setup_block_receive(scpi_context_t* ctx, const char* lock_label) {
    if (scpi_opc_pending(ctx) == 1)
        return -1;
    if (!ctx->block_pending) {
        const char* payload = nullptr;
        std::size_t payload_len = 0;
        if (scpi_param_block(ctx, &payload, &payload_len)) {
            // The block came as this message's parameter: it is loaded before the command
            // completes, and the next message is a message again.
            const char* data = nullptr;
            std::size_t data_len = 0;
            const bool framed = scpi_setup_payload_check(payload, payload_len, &data, &data_len);
            return load_setup(ctx, framed, data, data_len, lock_label);
        }
        ctx->block_pending = 1;
        ctx->block_state = SCPI_BLOCK_WAITING;
        ctx->block_limit = kReceiveLimit;
        ctx->block_sized = 1;
        return 1;
    }
    if (ctx->block_len == 0 || !ctx->block_buf)
        return -1;
    const char* p = ctx->block_buf;
    const std::size_t t = ctx->block_len;
    if (p[0] != '#' || t < 2 || p[1] < '1' || p[1] > '9') {
        end_block(ctx);
        return -1;
    }
    const char* data = nullptr;
    std::size_t data_len = 0;
    const bool framed = scpi_setup_block_check(p, t, &data, &data_len);
    const int r = load_setup(ctx, framed, data, data_len, lock_label);
    end_block(ctx);
    return r;
}
