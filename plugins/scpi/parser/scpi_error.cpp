#include "plugins/scpi/parser/scpi_error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/scpi/parser/scpi_reply.h"

namespace {

struct ErrorText {
    int16_t code;
    const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {0, "No error"},
    {-100, "Command error"},
    {-101, "Invalid character"},
    {-102, "Syntax error"},
    {-103, "Invalid separator"},
    {-104, "Data type error"},
    {-105, "GET not allowed"},
    {-108, "Parameter not allowed"},
    {-109, "Missing parameter"},
    {-110, "Command header error"},
    {-111, "Header separator error"},
    {-112, "Program mnemonic too long"},
    {-113, "Undefined header"},
    {-114, "Header suffix out of range"},
    {-115, "Unexpected number of parameters"},
    {-120, "Numeric data error"},
    {-121, "Invalid character in number"},
    {-123, "Exponent too large"},
    {-124, "Too many digits"},
    {-128, "Numeric data not allowed"},
    {-130, "Suffix error"},
    {-131, "Invalid suffix"},
    {-134, "Suffix too long"},
    {-138, "Suffix not allowed"},
    {-140, "Character data error"},
    {-141, "Invalid character data"},
    {-144, "Character data too long"},
    {-148, "Character data not allowed"},
    {-150, "String data error"},
    {-151, "Invalid string data"},
    {-158, "String data not allowed"},
    {-160, "Block data error"},
    {-161, "Invalid block data"},
    {-168, "Block data not allowed"},
    {-170, "Expression error"},
    {-171, "Invalid expression"},
    {-178, "Expression data not allowed"},
    {-180, "Macro error"},
    {-181, "Invalid outside macro definition"},
    {-183, "Invalid inside macro definition"},
    {-184, "Macro parameter error"},
    {-200, "Execution error"},
    {-201, "Invalid while in local"},
    {-202, "Settings lost due to rtl"},
    {-203, "Command protected"},
    {-210, "Trigger error"},
    {-211, "Trigger ignored"},
    {-212, "Arm ignored"},
    {-213, "Init ignored"},
    {-214, "Trigger deadlock"},
    {-215, "Arm deadlock"},
    {-220, "Parameter error"},
    {-221, "Settings conflict"},
    {-222, "Data out of range"},
    {-223, "Too much data"},
    {-224, "Illegal parameter value"},
    {-225, "Out of memory"},
    {-226, "Lists not same length"},
    {-230, "Data corrupt or stale"},
    {-231, "Data questionable"},
    {-233, "Invalid version"},
    {-240, "Hardware error"},
    {-241, "Hardware missing"},
    {-250, "Mass storage error"},
    {-251, "Missing mass storage"},
    {-252, "Missing media"},
    {-253, "Corrupt media"},
    {-254, "Media full"},
    {-255, "Directory full"},
    {-256, "File name not found"},
    {-257, "File name error"},
    {-258, "Media protected"},
    {-260, "Expression error"},
    {-261, "Math error in expression"},
    {-270, "Macro error"},
    {-271, "Macro syntax error"},
    {-272, "Macro execution error"},
    {-273, "Illegal macro label"},
    {-274, "Macro parameter error"},
    {-275, "Macro definition too long"},
    {-276, "Macro recursion error"},
    {-277, "Macro redefinition not allowed"},
    {-278, "Macro header not found"},
    {-280, "Program error"},
    {-281, "Cannot create program"},
    {-282, "Illegal program name"},
    {-283, "Illegal variable name"},
    {-284, "Program currently running"},
    {-285, "Program syntax error"},
    {-286, "Program runtime error"},
    {-290, "Memory use error"},
    {-291, "Out of memory"},
    {-292, "Referenced name does not exist"},
    {-293, "Referenced name already exists"},
    {-294, "Incompatible type"},
    {-300, "Device specific error"},
    {-310, "System error"},
    {-311, "Memory error"},
    {-312, "PUD memory lost"},
    {-313, "Calibration memory lost"},
    {-314, "Save/recall memory lost"},
    {-315, "Configuration memory lost"},
    {-320, "Storage fault"},
    {-321, "Out of memory"},
    {-330, "Self-test failed"},
    {-340, "Calibration failed"},
    {-350, "Queue overflow"},
    {-360, "Communication error"},
    {-361, "Parity error in program message"},
    {-362, "Framing error in program message"},
    {-363, "Input buffer overrun"},
    {-365, "Time out error"},
    {-400, "Query error"},
    {-410, "Query INTERRUPTED"},
    {-420, "Query UNTERMINATED"},
    {-430, "Query DEADLOCKED"},
    {-440, "Query UNTERMINATED after indefinite response"},
    {-500, "Power on"},
    {-600, "User request"},
    {-700, "Request control"},
    {-800, "Operation complete"},
    {-801, "NO ERROR"},
    {-802, "Error Enum"},
    {-803, "Error Value"},
};

// ESR bit set by each error class, indexed by -code / 100 (classes -100 .. -800).
constexpr uint16_t kEsrBitByClass[] = {0, 0x20, 0x10, 0x08, 0x04, 0x80, 0x40, 0x02, 0x01};

constexpr size_t kInfoMax = 255;
constexpr uint16_t kStbErrorQueue = 0x04;
constexpr uint16_t kStbEsb = 0x20;
constexpr uint16_t kStbRqs = 0x40;
constexpr uint16_t kStbOper = 0x80;
constexpr uint16_t kStbQues = 0x08;

void notify_error(scpi_context_t* ctx, int16_t code) {
    if (ctx->cb && ctx->cb->error)
        ctx->cb->error(ctx, code);
}

void free_entry(scpi_error_entry* e) {
    free(e->info);
    e->info = nullptr;
}

void queue_emptied(scpi_context_t* ctx) {
    if (ctx->errq.count == 0 && (ctx->regs[SCPI_REG_STB] & kStbErrorQueue)) {
        scpi_reg_clear_bits(ctx, SCPI_REG_STB, kStbErrorQueue);
        notify_error(ctx, 0);
    }
}

} // namespace

const char* scpi_error_text(int code) {
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    return "Unknown error";
}

void scpi_error_init(scpi_context_t* ctx, scpi_error_entry* storage, int16_t capacity) {
    ctx->errq.wr = 0;
    ctx->errq.rd = 0;
    ctx->errq.count = 0;
    ctx->errq.capacity = capacity;
    ctx->errq.data = storage;
    for (int i = 0; i < capacity; ++i)
        storage[i] = scpi_error_entry{0, nullptr};
}

int scpi_error_count(const scpi_context_t* ctx) { return ctx ? ctx->errq.count : 0; }

void scpi_error_push(scpi_context_t* ctx, int code) { scpi_error_push_info(ctx, code, nullptr, 0); }

void scpi_error_push_reply_full(scpi_context_t* ctx) {
    if (ctx->reply_full_reported)
        return;
    ctx->reply_full_reported = 1;
    scpi_error_push(ctx, -225);
}

void scpi_error_push_info(scpi_context_t* ctx, int code, const char* text, size_t len) {
    if (!ctx)
        return;
    const int16_t c = static_cast<int16_t>(code);
    scpi_error_queue& q = ctx->errq;

    char* info = nullptr;
    if (text) {
        size_t n = strnlen(text, len == 0 ? kInfoMax : len);
        info = static_cast<char*>(malloc(n + 1));
        if (info) {
            memcpy(info, text, n);
            info[n] = '\0';
        }
    }

    bool overflow = false;
    if (q.data && q.capacity > 0) {
        if (q.count >= q.capacity) {
            // The newest entry gives its place to the overflow note; later errors are lost
            // until the client reads the queue.
            free(info);
            q.wr = static_cast<int16_t>((q.wr + q.capacity - 1) % q.capacity);
            --q.count;
            free_entry(&q.data[q.wr]);
            q.data[q.wr] = scpi_error_entry{-350, nullptr};
            overflow = true;
        } else {
            q.data[q.wr] = scpi_error_entry{c, info};
        }
        q.wr = static_cast<int16_t>((q.wr + 1) % q.capacity);
        ++q.count;
    } else {
        free(info);
    }

    if (c <= -100 && c > -900)
        scpi_reg_set_bits(ctx, SCPI_REG_ESR, kEsrBitByClass[-c / 100]);

    scpi_reg_set_bits(ctx, SCPI_REG_STB, kStbErrorQueue);
    notify_error(ctx, c);
    if (overflow) {
        scpi_reg_set_bits(ctx, SCPI_REG_STB, kStbErrorQueue);
        notify_error(ctx, -350);
    }
    ctx->cmd_error = 1;
}

bool scpi_error_pop(scpi_context_t* ctx, scpi_error_entry* entry) {
    if (!ctx || !entry)
        return false;
    scpi_error_queue& q = ctx->errq;
    entry->code = 0;
    entry->info = nullptr;
    if (q.count <= 0 || !q.data)
        return true;
    *entry = q.data[q.rd];
    q.data[q.rd] = scpi_error_entry{0, nullptr};
    q.rd = static_cast<int16_t>((q.rd + 1) % q.capacity);
    --q.count;
    queue_emptied(ctx);
    return true;
}

void scpi_error_clear(scpi_context_t* ctx) {
    if (!ctx)
        return;
    scpi_error_queue& q = ctx->errq;
    while (q.count > 0 && q.data) {
        free_entry(&q.data[q.rd]);
        q.rd = static_cast<int16_t>((q.rd + 1) % q.capacity);
        --q.count;
    }
    q.rd = q.wr = 0;
    q.count = 0;
    queue_emptied(ctx);
}

uint16_t scpi_reg_get(const scpi_context_t* ctx, int reg) {
    if (!ctx || reg < 0 || reg >= SCPI_REG_COUNT)
        return 0;
    return ctx->regs[reg];
}

void scpi_reg_set(scpi_context_t* ctx, int reg, uint16_t value) {
    if (!ctx || reg < 0 || reg >= SCPI_REG_COUNT)
        return;
    uint16_t* r = ctx->regs;
    switch (reg) {
    case SCPI_REG_STB: {
        const uint16_t old = r[SCPI_REG_STB];
        const bool srq = (value & r[SCPI_REG_SRE] & ~kStbRqs) != 0;
        value = srq ? static_cast<uint16_t>(value | kStbRqs) : static_cast<uint16_t>(value & ~kStbRqs);
        r[SCPI_REG_STB] = value;
        if (srq && value != old && ctx->cb && ctx->cb->control)
            ctx->cb->control(ctx, SCPI_CTRL_SRQ, value);
        break;
    }
    case SCPI_REG_SRE:
        r[SCPI_REG_SRE] = value;
        scpi_reg_set(ctx, SCPI_REG_STB, r[SCPI_REG_STB]);
        break;
    case SCPI_REG_ESR: {
        r[SCPI_REG_ESR] = value;
        const uint16_t stb = (value & r[SCPI_REG_ESE]) ? (r[SCPI_REG_STB] | kStbEsb) : (r[SCPI_REG_STB] & ~kStbEsb);
        scpi_reg_set(ctx, SCPI_REG_STB, stb);
        break;
    }
    case SCPI_REG_ESE:
        r[SCPI_REG_ESE] = value;
        scpi_reg_set(ctx, SCPI_REG_ESR, r[SCPI_REG_ESR]);
        break;
    case SCPI_REG_OPER:
    case SCPI_REG_QUES: {
        r[reg] = value;
        const uint16_t bit = reg == SCPI_REG_OPER ? kStbOper : kStbQues;
        const uint16_t stb = (value & r[reg + 1]) ? (r[SCPI_REG_STB] | bit) : (r[SCPI_REG_STB] & ~bit);
        scpi_reg_set(ctx, SCPI_REG_STB, stb);
        break;
    }
    case SCPI_REG_OPERE:
    case SCPI_REG_QUESE:
        r[reg] = value;
        scpi_reg_set(ctx, reg - 1, r[reg - 1]);
        break;
    case SCPI_REG_OPERC:
    case SCPI_REG_QUESC: {
        const uint16_t rising = static_cast<uint16_t>(value & ~r[reg]);
        r[reg] = value;
        if (rising)
            scpi_reg_set(ctx, reg - 2, r[reg - 2] | rising);
        break;
    }
    default:
        break;
    }
}

void scpi_reg_set_bits(scpi_context_t* ctx, int reg, uint16_t bits) {
    scpi_reg_set(ctx, reg, scpi_reg_get(ctx, reg) | bits);
}

void scpi_reg_clear_bits(scpi_context_t* ctx, int reg, uint16_t bits) {
    scpi_reg_set(ctx, reg, scpi_reg_get(ctx, reg) & ~bits);
}

void scpi_clear_status(scpi_context_t* ctx) {
    if (!ctx)
        return;
    scpi_reg_set(ctx, SCPI_REG_ESR, 0);
    scpi_error_clear(ctx);
    scpi_reg_set(ctx, SCPI_REG_OPER, 0);
    scpi_reg_set(ctx, SCPI_REG_QUES, 0);
}

void scpi_error_reply(scpi_context_t* ctx, const scpi_error_entry* entry) {
    // Text, ";" and information are cut to 255 characters together; doubling the quotes
    // inside can at most double that.
    char content[kInfoMax + 1];
    int n = snprintf(content, sizeof content, "%s%s%s", scpi_error_text(entry->code), entry->info ? ";" : "",
                     entry->info ? entry->info : "");
    size_t clen = n < 0 ? 0 : (static_cast<size_t>(n) > kInfoMax ? kInfoMax : static_cast<size_t>(n));

    char out[16 + 2 * kInfoMax + 4];
    size_t o = static_cast<size_t>(snprintf(out, sizeof out, "%d,\"", entry->code));
    for (size_t i = 0; i < clen; ++i) {
        out[o++] = content[i];
        if (content[i] == '"')
            out[o++] = '"';
    }
    out[o++] = '"';
    scpi_result_text(ctx, out, o);
}

int scpi_system_error_query(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_error_entry e{0, nullptr};
    scpi_error_pop(ctx, &e);
    scpi_error_reply(ctx, &e);
    free(e.info);
    scpi_result_raw(ctx, "\r\n", 2);
    return 1;
}

int scpi_system_error_clear(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_clear_status(ctx);
    return 1;
}
