#pragma once
// A LAN-type session over the registered command groups ("SPECIAL_CMD", ":BUS#", ":LA",
// ":SEARch", ":TRIGger", ":SYSTem"), fed like a transport feeds it, with the special group's service providers reset
// to their defaults for every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scpi_cmd_bus.h"
#include "scpi_cmd_la.h"
#include "scpi_cmd_search.h"
#include "scpi_cmd_special.h"
#include "scpi_cmd_system.h"
#include "scpi_cmd_trigger.h"
#include "scpi_error.h"
#include "scpi_port.h"
#include "scpi_special_services.h"

class SpecialSession : public ::testing::Test {
protected:
    void SetUp() override {
        scpi_cmd_special_register();
        scpi_cmd_bus_register();
        scpi_cmd_la_register();
        scpi_cmd_search_register();
        scpi_cmd_trigger_register();
        scpi_cmd_system_register();
        scpi_services() = scpi_special_services{};
        scpi_services().identity = scpi_default_identity;
        ASSERT_EQ(port_.init_context(SCPI_PORT_LAN), 0);
    }
    void TearDown() override {
        port_.release();
        scpi_services() = scpi_special_services{};
        scpi_services().identity = scpi_default_identity;
    }

    scpi_context_t* ctx() { return port_.context(); }

    std::string send(const std::string& msg) {
        scpi_port_input(ctx(), 0, msg.data(), static_cast<int>(msg.size()));
        return std::string(ctx()->send_buf, ctx()->send_len);
    }

    std::vector<int> errors() {
        std::vector<int> codes;
        while (scpi_error_count(ctx()) > 0) {
            scpi_error_entry e{0, nullptr};
            scpi_error_pop(ctx(), &e);
            codes.push_back(e.code);
            free(e.info);
        }
        return codes;
    }

    SCPI_Port port_;
};
