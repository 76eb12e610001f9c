#pragma once
// A VXI-11-type session over the test command tables, fed like a transport feeds it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "tests/plugins/scpi/scpi_test_table.h"

class ScpiSession : public ::testing::Test {
protected:
    void SetUp() override {
        scpi_test::register_tables();
        scpi_test::recorder().reset();
        ASSERT_EQ(port_.init_context(SCPI_PORT_LAN), 0);
    }

    void TearDown() override { port_.release(); }

    scpi_context_t* ctx() { return port_.context(); }
    scpi_test::Recorder& rec() { return scpi_test::recorder(); }

    // The reply to one input.
    std::string send(const std::string& msg, unsigned offset = 0) {
        scpi_port_input(ctx(), offset, msg.data(), static_cast<int>(msg.size()));
        return std::string(ctx()->send_buf + offset, ctx()->send_len);
    }

    // The reply to a piece of a message that the transport says more of follows (no END).
    std::string send_piece(const std::string& msg) {
        ctx()->input_more = 1;
        const std::string reply = send(msg);
        ctx()->input_more = 0;
        return reply;
    }

    // Takes every queued error, oldest first.
    std::vector<std::pair<int, std::string>> take_errors() {
        std::vector<std::pair<int, std::string>> out;
        while (scpi_error_count(ctx()) > 0) {
            scpi_error_entry e{0, nullptr};
            scpi_error_pop(ctx(), &e);
            out.emplace_back(e.code, e.info ? e.info : "");
            free(e.info);
        }
        return out;
    }

    std::vector<int> error_codes() {
        std::vector<int> codes;
        for (auto& e : take_errors())
            codes.push_back(e.first);
        return codes;
    }

    SCPI_Port port_;
};
