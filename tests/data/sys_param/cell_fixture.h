#pragma once
// A private runtime root with the application partition, and an empty cell registry
// before and after each test (as at program start).
#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class CellTest : public ::testing::Test {
protected:
    void SetUp() override {
        sys_param_reset_for_restart();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
    }
    void TearDown() override {
        sys_param_reset_for_restart();
        cells.clear();
    }
    // Keeps a cell until the end of the test.
    template <typename C>
    C* keep(C* c) {
        cells.emplace_back(c);
        return c;
    }
    std::string cell_file(const std::string& name) const {
        return root.read(std::string(PARAM_FILE_DIR) + name);
    }
    bool has_cell_file(const std::string& name) const {
        return root.exists(std::string(PARAM_FILE_DIR) + name);
    }

    osc::test::TempRoot root;
    std::vector<std::unique_ptr<DataCellBase>> cells;
};
