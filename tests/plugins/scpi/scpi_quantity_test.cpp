// Every registered command row that takes a number names what the number measures, and the
// typed dispatcher holds it to that before any handler runs: a unit of another quantity is
// refused with -131 and the handler never sees the value, the row's own unit is taken scaled
// to its base unit. The rows are walked from the registry as the program registers them, so a
// row added later is held to the same rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_units.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_all.h"
#include "scpi_registry_rows.h"

namespace {

// What the stand-in handler saw of the last command it was given.
struct Seen {
    int calls = 0;
    int value_count = 0;
    scpi_value_t last{};
} seen;

int stand_in(scpi_context_t* ctx, int, scpi_value_t*) {
    ++seen.calls;
    seen.value_count = ctx->value_count;
    seen.last = ctx->values[ctx->value_count - 1];
    seen.last.data = nullptr;
    return 1;
}


// Every registered row, in the registry's order.
std::vector<const scpi_cmd_entry_t*> registered_rows() {
    std::vector<std::string> lost;
    std::vector<const scpi_cmd_entry_t*> rows = scpi_registered_rows(&lost);
    for (const std::string& pattern : lost)
        ADD_FAILURE() << pattern << " is listed but not found again through its header";
    return rows;
}

bool takes_numbers(const scpi_cmd_entry_t* e) {
    return e->callback == scpi_dispatch && e->handler && (e->flags & SCPI_FLAG_VALUE);
}

bool measures_a_unit(uint64_t q) { return q != SCPI_QTY_UNNAMED && q < SCPI_QTY_NONE; }

// One number written with a suffix of each quantity the walk tries, with what it means.
struct Written {
    const char* text;
    uint64_t quantity;
    double base; // in the base unit
} const kWritten[] = {
    {"2.5 KHZ", SCPI_UNIT_HERTZ, 2500.0},   {"2.5 NS", SCPI_UNIT_SECOND, 2.5e-9},
    {"2.5 MV", SCPI_UNIT_VOLT, 2.5e-3},     {"2.5 MDB", SCPI_UNIT_DECIBEL, 2.5e-3},
    {"2.5 PCT", SCPI_UNIT_RATIO, 0.025},    {"2.5 MA", SCPI_UNIT_AMPER, 2.5e-3},
    {"2.5 KW", SCPI_UNIT_WATT, 2500.0},     {"2.5 KOHM", SCPI_UNIT_OHM, 2500.0},
    {"2.5 CEL", SCPI_UNIT_CELSIUS, 2.5},    {"2.5 DEG", 11, 2.5},
    {"2.5 DBM", 38, 2.5},                   {"2.5 MVRMS", SCPI_UNIT_VOLT_RMS, 2.5e-3},
};

class QuantityWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scpi_cmd_register_all_groups(); }
    void SetUp() override { ASSERT_EQ(port_.init_context(SCPI_PORT_LAN), 0); }
    void TearDown() override { port_.release(); }

    // Runs the row's set form with the one parameter text through the dispatcher, the row's
    // handler replaced by the stand-in; the errors it queued.
    std::vector<int> run(const scpi_cmd_entry_t* row, const std::string& param) {
        scpi_cmd_entry_t e = *row;
        e.handler = stand_in;
        seen = Seen{};
        scpi_context_t* c = port_.context();
        header_ = scpi_set_header(row->pattern);
        data_ = param;
        scpi_values_reset(c);
        for (char ch : std::string(row->pattern))
            if (ch == '#')
                scpi_value_set_suffix(&c->values[c->value_count++], 1);
        c->entry = &e;
        c->param_lex = scpi_lexer_t{data_.data(), 0, data_.size(), 0, 0};
        c->header_text = header_.data();
        c->header_len = header_.size();
        c->input_count = 0;
        c->cmd_error = 0;
        scpi_dispatch(c, &e);
        scpi_values_reset(c);
        std::vector<int> codes;
        while (scpi_error_count(c) > 0) {
            scpi_error_entry err{0, nullptr};
            scpi_error_pop(c, &err);
            codes.push_back(err.code);
            free(err.info);
        }
        return codes;
    }

    SCPI_Port port_;
    std::string header_, data_;
};

TEST_F(QuantityWalk, EveryRowThatTakesANumberNamesItsQuantity) {
    const std::vector<const scpi_cmd_entry_t*> rows = registered_rows();
    ASSERT_GT(rows.size(), 1000u) << "the registry lists the program's rows";
    std::vector<std::string> unnamed;
    for (const scpi_cmd_entry_t* e : rows)
        if (takes_numbers(e) && e->quantity == SCPI_QTY_UNNAMED)
            unnamed.push_back(e->pattern);
    std::string list;
    for (const std::string& p : unnamed)
        list += "\n  " + p;
    EXPECT_TRUE(unnamed.empty()) << unnamed.size() << " rows take numbers without naming what they measure:" << list;
}

TEST_F(QuantityWalk, AUnitOfAnotherQuantityIsRefusedBeforeTheHandlerAndTheRowsOwnIsTaken) {
    int walked = 0;
    for (const scpi_cmd_entry_t* row : registered_rows()) {
        const uint64_t q = scpi_quantity_of(row->quantity, 0);
        if (!takes_numbers(row) || !(measures_a_unit(q) || q == SCPI_QTY_NONE || q == SCPI_QTY_COUNT ||
                                     q == SCPI_QTY_PERCENT || q == SCPI_QTY_VOLT_OR_DECIBEL))
            continue;
        ++walked;
        for (const Written& w : kWritten) {
            const bool own = w.quantity == q || (q == SCPI_QTY_PERCENT && w.quantity == SCPI_UNIT_RATIO) ||
                             (q == SCPI_QTY_VOLT_OR_DECIBEL &&
                              (w.quantity == SCPI_UNIT_VOLT || w.quantity == SCPI_UNIT_DECIBEL));
            const std::vector<int> errors = run(row, w.text);
            if (!own) {
                EXPECT_EQ(errors, std::vector<int>{-131}) << row->pattern << " " << w.text;
                EXPECT_EQ(seen.calls, 0) << row->pattern << " " << w.text << " reached the handler";
                continue;
            }
            EXPECT_TRUE(errors.empty()) << row->pattern << " " << w.text;
            ASSERT_EQ(seen.calls, 1) << row->pattern << " " << w.text;
            const double want = q == SCPI_QTY_PERCENT ? 2.5 : w.base;
            EXPECT_NEAR(seen.last.number, want, std::fabs(want) * 1e-12) << row->pattern << " " << w.text;
        }
        // A plain number is every row's own.
        EXPECT_TRUE(run(row, "7").empty()) << row->pattern;
        EXPECT_EQ(seen.calls, 1) << row->pattern;
        EXPECT_EQ(seen.last.number, 7.0) << row->pattern;
    }
    EXPECT_GT(walked, 100) << "the walk met the numeric rows";
}

} // namespace
