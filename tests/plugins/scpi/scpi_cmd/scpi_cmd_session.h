#pragma once
// A LAN-type session over the registered command groups, fed like a transport feeds it: the one
// fixture of every command-group suite. The base registers the groups every suite meets
// ("SPECIAL_CMD", ":BUS#", ":LA", ":SEARch", ":TRIGger", ":SYSTem" for the error queue); a suite
// derives from it and registers its own group in its SetUp after calling the base one (the
// registry keeps its fixed group order whatever the registration order). The special group's
// service providers are reset to their defaults for every test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/scpi/scpi_cmd/scpi_cmd_bus.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_la.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_search.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_system.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_trigger.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "tests/support/test_hooks.h"

class ScpiCmdSession : public ::testing::Test {
protected:
    void SetUp() override {
        scpi_cmd_special_register();
        scpi_cmd_bus_register();
        scpi_cmd_la_register();
        scpi_cmd_search_register();
        scpi_cmd_trigger_register();
        scpi_cmd_system_register();
        reset_services();
        ASSERT_EQ(port_.init_context(SCPI_PORT_LAN), 0);
    }
    void TearDown() override {
        port_.release();
        reset_services();
    }
    // Every provider empty but the built-in identity.
    static void reset_services() {
        scpi_services() = scpi_special_services{};
        scpi_services().identity = scpi_default_identity;
        get_scpi_display_services() = scpi_display_services{};
        get_scpi_factory_record_services() = scpi_factory_record_services{};
        get_scpi_default_setup_services() = scpi_default_setup_services{};
        get_scpi_frame_file_services() = scpi_frame_file_services{};
        get_scpi_pointer_services() = scpi_pointer_services{};
        get_scpi_awg_services() = scpi_awg_services{};
        get_scpi_awg_channel_services() = scpi_awg_channel_services{};
    }

    scpi_context_t* ctx() { return port_.context(); }
    // A case's stand-ins for the services, put back when the case ends.
    osc::test::TestHooks fakes;

    // The reply to one input (empty when it answered nothing).
    std::string send(const std::string& msg) {
        scpi_port_input(ctx(), 0, msg.data(), static_cast<int>(msg.size()));
        return std::string(ctx()->send_buf, ctx()->send_len);
    }

    // The reply read as one number (NaN when it starts with none).
    double number(const std::string& msg) {
        const std::string reply = send(msg);
        char* end = nullptr;
        const double v = std::strtod(reply.c_str(), &end);
        return end == reply.c_str() ? std::nan("") : v;
    }

    // The payload of a reply that starts with one definite-length block ("#9" and nine length
    // digits); empty, with a test failure, when the reply is no such block or is cut short.
    static std::string block_payload(const std::string& reply) {
        if (reply.size() < 11 || reply.compare(0, 2, "#9") != 0) {
            ADD_FAILURE() << "not a definite-length block: " << reply.substr(0, 16);
            return {};
        }
        const size_t len = std::strtoul(reply.substr(2, 9).c_str(), nullptr, 10);
        if (reply.size() < 11 + len) {
            ADD_FAILURE() << "block cut short: " << reply.size() - 11 << " of " << len << " bytes";
            return {};
        }
        return reply.substr(11, len);
    }

    // Takes every queued error code, oldest first.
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
