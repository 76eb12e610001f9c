#pragma once
// Records shared by the SCPI parser library: the typed value, the command-table entry and
// its choice rows, the session callbacks and the per-session context. The library is a set
// of plain functions over one scpi_context_t per session; nothing in it is locked.
#include <cstddef>
#include <cstdint>

// Value kinds of scpi_value_t.
enum {
    SCPI_VAL_SPECIAL = -1, // special number word (MIN, MAX, DEF, ...): integer holds its code
    SCPI_VAL_NUMBER = 0,
    SCPI_VAL_CHOICE = 1,
    SCPI_VAL_SUFFIX = 2, // integer captured from the command header
    SCPI_VAL_INTEGER = 3,
    SCPI_VAL_STRING = 4,
    SCPI_VAL_BLOCK = 5,
    // The result value of a query before its handler fills it: nothing is answered for it.
    SCPI_VAL_UNSET = 127,
};

// Header integer of a "#" node written without a number (2 to the power 27).
constexpr int32_t SCPI_SUFFIX_NONE = 134217728;
constexpr int SCPI_VALUE_SLOTS = 20;
constexpr int SCPI_ERROR_QUEUE_SIZE = 17;
constexpr size_t SCPI_INPUT_INITIAL = 256;
constexpr size_t SCPI_INPUT_LIMIT = 524288;
constexpr int SCPI_REG_COUNT = 10;

struct scpi_value_t {
    int32_t kind;
    uint8_t raw[8]; // first bytes of a block
    double number;
    int32_t integer;
    char* data; // heap copy of a string, NUL-terminated
    int32_t unit;
    uint32_t length;
    uint8_t base;
};

struct scpi_choice_t {
    const char* name;
    int32_t value;
};

struct scpi_context_t;
struct scpi_cmd_entry_t;

typedef int (*scpi_callback_t)(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);
typedef int (*scpi_handler_t)(scpi_context_t* ctx, int op, scpi_value_t* result);

// Entry flags.
enum : uint32_t {
    SCPI_FLAG_CHOICE = 1u, // takes a choice parameter
    SCPI_FLAG_VALUE = 2u,  // also takes numbers, strings and blocks
    // Answers at once from what it reads (takes no lock of the instrument, never waits, runs
    // no long unit): a message of such a command alone may run on a transport's own thread.
    SCPI_FLAG_QUICK = 4u,
};

struct scpi_cmd_entry_t {
    const char* pattern; // NULL closes the table
    scpi_callback_t callback;
    scpi_handler_t handler;
    uint32_t flags;
    uint32_t choice_count;
    const scpi_choice_t* choices;
    uint64_t key_count;
    const scpi_choice_t* keys;
    // What the entry's numbers measure: a unit code (seconds, volts, ...) or a SCPI_QTY_ kind
    // of scpi_units.h, one per parameter when they differ (scpi_quantities). The dispatcher
    // refuses a number given with a unit of another quantity. 0: any unit is taken.
    uint64_t quantity;
};

struct scpi_session_callbacks {
    int (*error)(scpi_context_t* ctx, int16_t code);
    size_t (*write)(scpi_context_t* ctx, const char* data, size_t len);
    int (*control)(scpi_context_t* ctx, int ctrl, int value);
    int (*flush)(scpi_context_t* ctx);
    int (*reset)(scpi_context_t* ctx);
};

// Control code of a service request.
constexpr int SCPI_CTRL_SRQ = 1;

struct scpi_error_entry {
    int16_t code;
    char* info;
};

struct scpi_error_queue {
    int16_t wr;
    int16_t rd;
    int16_t count;
    int16_t capacity;
    scpi_error_entry* data;
};

// Status registers, in this order.
enum scpi_reg_t {
    SCPI_REG_STB = 0,
    SCPI_REG_SRE,
    SCPI_REG_ESR,
    SCPI_REG_ESE,
    SCPI_REG_OPER,
    SCPI_REG_OPERE,
    SCPI_REG_OPERC,
    SCPI_REG_QUES,
    SCPI_REG_QUESE,
    SCPI_REG_QUESC,
};

// Token kinds of the lexer.
enum scpi_token_kind {
    SCPI_TOK_UNKNOWN = 0,
    SCPI_TOK_INVALID,
    SCPI_TOK_COMMA,
    SCPI_TOK_SEMICOLON,
    SCPI_TOK_NEWLINE,
    SCPI_TOK_WS,
    SCPI_TOK_MNEMONIC, // character data
    SCPI_TOK_HEADER_COMPOUND,
    SCPI_TOK_HEADER_COMPOUND_QUERY,
    SCPI_TOK_HEADER_COMPOUND_INCOMPLETE,
    SCPI_TOK_HEADER_COMMON,
    SCPI_TOK_HEADER_COMMON_QUERY,
    SCPI_TOK_HEADER_COMMON_INCOMPLETE,
    SCPI_TOK_DECIMAL,
    SCPI_TOK_DECIMAL_SUFFIX,
    SCPI_TOK_SUFFIX,
    SCPI_TOK_HEX,
    SCPI_TOK_OCT,
    SCPI_TOK_BIN,
    SCPI_TOK_STRING_DQ,
    SCPI_TOK_STRING_SQ,
    SCPI_TOK_BLOCK,
    SCPI_TOK_BLOCK_INCOMPLETE, // announced length not yet received
    SCPI_TOK_EXPRESSION,
    SCPI_TOK_PROGRAM_DATA,
};

struct scpi_token_t {
    int kind;
    char* text;
    size_t len;
};

struct scpi_lexer_t {
    char* text;
    size_t pos;
    size_t len;
    // Bytes from text a definite-length block still arriving needs to be whole (0: none).
    uint64_t block_end;
    // More bytes of the same message may follow the text: an indefinite-length block (#0),
    // which ends only with the message, then waits for them.
    uint8_t more;
    // Bytes from text to the end of the last whole definite-length block lexed (0: none).
    uint64_t block_stop;
};

struct scpi_unit_row_t {
    const char* name;
    int32_t unit;
    double multiplier;
};

struct scpi_context_t {
    int32_t port_type; // 0 USBTMC, 2 VXI-11, 3 web
    // Busy mark of the session (1: *OPC? answers 0, long commands are refused). Set by the
    // acquisition thread while the session's transport thread reads it: only through
    // scpi_opc_pending / scpi_set_opc_pending.
    int32_t opc_pending;

    // input buffer
    uint64_t in_cap;
    uint64_t in_pos;
    char* in_buf;

    // current command
    const scpi_cmd_entry_t* entry;
    scpi_lexer_t param_lex;
    size_t header_len;
    size_t header_pos;
    char* header_text;

    const scpi_session_callbacks* cb;
    // Called before each unit of a message: false ends the message there (the transport
    // stops it; NULL: every unit runs).
    bool (*unit_done)(scpi_context_t* ctx);
    // Runs work(arg), the long part of a unit (a setup load, an autoset), and answers its
    // result; the transport learns that the message will take long (NULL: just runs it).
    int (*run_long)(scpi_context_t* ctx, int (*work)(void* arg), void* arg);

    int64_t output_count;
    int64_t input_count;
    uint8_t cmd_error;

    scpi_error_queue errq;
    uint16_t regs[SCPI_REG_COUNT];

    const scpi_unit_row_t* units;

    char* send_pos;
    uint32_t* send_len_ptr;

    // parse state of the current program message unit
    scpi_token_t unit_header;
    scpi_token_t unit_data;
    int32_t unit_param_count;
    int32_t unit_termination; // 0 none, 1 newline, 2 semicolon
    char* unit_start;         // first byte the unit spans
    size_t unit_span;         // bytes the unit spans, terminator included
    uint64_t unit_block_end;  // bytes from unit text a block of the unit still needs (0: none)
    // The unit ends with a whole definite-length block and nothing after it: no terminator.
    uint8_t unit_block_last;

    int32_t suffix_default;
    int32_t value_count;
    scpi_value_t values[SCPI_VALUE_SLOTS];

    uint8_t usb_state;
    int32_t usb_fd;

    scpi_error_entry err_storage[SCPI_ERROR_QUEUE_SIZE];

    // Set by a transport while it feeds part of a message whose end is still to come.
    uint8_t input_more;

    uint8_t block_pending;
    uint32_t block_state; // 0 idle, 1 waits for data, 2 partly received, 3 complete
    // Most data bytes the waiting block command takes (0: the input limit), set with block_pending.
    uint32_t block_limit;
    // The awaited data is a definite-length block ("#" digit length data): it is whole once
    // the length its header declares is in, whether or not the write carrying it has END.
    uint8_t block_sized;

    uint32_t recv_cap;
    uint32_t recv_size;
    char* recv_buf;

    uint32_t send_cap;
    uint32_t reply_size;
    uint32_t send_len;
    char* send_buf;

    uint32_t saved_cap;
    uint32_t saved_len;
    char* saved_cmd;

    uint32_t block_cap;
    uint32_t block_len;
    char* block_buf;

    int (*write_handler)(scpi_context_t* ctx, const char* data, int len);
    int (*read_handler)(scpi_context_t* ctx, char* data, int len);

    // Set once the current message has been told its reply does not fit.
    uint8_t reply_full_reported;

    // Composed header of the current unit and the previous header of the message, kept
    // apart from the message text so that composing never overwrites bytes still in use.
    char* hdr_buf;
    size_t hdr_cap;
    char* prev_buf;
    size_t prev_cap;
    size_t prev_len;
    size_t unit_content; // bytes of the unit before its terminator, from unit_start
};

inline int32_t scpi_opc_pending(const scpi_context_t* ctx) {
    return __atomic_load_n(&ctx->opc_pending, __ATOMIC_ACQUIRE);
}
inline void scpi_set_opc_pending(scpi_context_t* ctx, int32_t value) {
    __atomic_store_n(&ctx->opc_pending, value, __ATOMIC_RELEASE);
}

// Block states of a transfer that spans two messages.
enum {
    SCPI_BLOCK_IDLE = 0,
    SCPI_BLOCK_WAITING = 1,
    SCPI_BLOCK_PARTIAL = 2,
    SCPI_BLOCK_COMPLETE = 3,
};
