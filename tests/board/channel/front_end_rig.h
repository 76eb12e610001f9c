#pragma once
// A private runtime root with the simulated front end attached, for one test.
#include "board/sim/frontend/SimFrontEnd.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace osc::test {

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fe.attach()); }
    void TearDown() override { fe.detach(); }

    TempRoot root;
    sim::SimFrontEnd fe;
};

// A node that takes anything and only logs it.
class RecordingChip : public sim::SimSpiChip {
public:
    explicit RecordingChip(std::string path) : SimSpiChip(std::move(path)) {}
    std::uint32_t forced_mode = 0xFFFFFFFF;  // what a written mode reads back as, when set
    std::uint32_t mode_readback(std::uint32_t written) override {
        return forced_mode == 0xFFFFFFFF ? written : forced_mode;
    }

protected:
    void receive(const std::uint8_t*, std::size_t, std::uint8_t*) override {}
};

inline std::vector<std::uint8_t> bytes(std::initializer_list<int> l) {
    std::vector<std::uint8_t> v;
    for (int b : l)
        v.push_back(static_cast<std::uint8_t>(b));
    return v;
}

} // namespace osc::test
