#pragma once
// A runtime root with language packages written by the test.
#include "data/language/language_package.h"
#include "tests/support/temp_root.h"
#include "data/language/utility_basic_control.h"

#include <gtest/gtest.h>
#include <string>

class LanguageTest : public ::testing::Test {
protected:
    std::string pkg(int n) const {
        char b[128];
        std::snprintf(b, sizeof b, "%s/LNG_%02d", LANGUAGE_ROOT, n);
        return b;
    }
    void write(int n, const std::string& file, const std::string& content) const {
        root.write(pkg(n) + "/" + file, content);
    }
    void use_language(int index) { utility_basic_control::instance().set_language(index); }

    osc::test::TempRoot root;
};
