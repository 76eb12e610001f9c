#pragma once
// A VXI-11 server on free loopback ports, without the portmapper, served on its own thread
// for the length of one test.
#include <gtest/gtest.h>

#include <thread>

#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_client.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_commands.h"

class Vxi11ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        vxi11_test::register_test_commands();
        vxi11_test::collected_blocks().clear();
        vxi11_test::block_calls() = 0;
        ASSERT_TRUE(server_.start(false));
        thread_ = std::thread([this] { server_.run(); });
    }
    void TearDown() override {
        server_.stop();
        if (thread_.joinable())
            thread_.join();
    }
    std::uint16_t port() const { return server_.tcp_port(); }

    Vxi11Server server_;
    std::thread thread_;
};
