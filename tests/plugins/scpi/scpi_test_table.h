#pragma once
// Test-only command groups shaped like the instrument's tables, and a recorder of the
// handler calls they make. Shared by the SCPI tests, the random-message test and the fuzzer.
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_types.h"

namespace scpi_test {

// One handler call as the handler saw it.
struct Call {
    std::string handler;
    int op = -1;
    int value_count = 0;
    std::vector<scpi_value_t> values; // string data pointers cleared
    std::vector<std::string> strings; // text of the string slots, in slot order
};

// What query handlers answer.
struct Answer {
    enum Kind { Enum, Double, Int, String, Unset } kind = Int;
    int integer = 0;
    double number = 0.0;
    int unit = 0;
    std::string text;
    int ret = 1; // value the handler returns

    static Answer of_enum(int v) { return make(Enum, v, 0.0, 0, ""); }
    static Answer of_double(double x, int unit = 0) { return make(Double, 0, x, unit, ""); }
    static Answer of_int(int v) { return make(Int, v, 0.0, 0, ""); }
    static Answer of_string(const std::string& s) { return make(String, 0, 0.0, 0, s); }
    static Answer unset() { return make(Unset, 0, 0.0, 0, ""); }

private:
    static Answer make(Kind k, int i, double x, int unit, const std::string& s) {
        Answer a;
        a.kind = k;
        a.integer = i;
        a.number = x;
        a.unit = unit;
        a.text = s;
        return a;
    }
};

struct Recorder {
    std::vector<Call> calls;
    Answer answer;
    std::string block; // data written by the block query
    bool block_line_end = true;
    // How the changes the handlers joined to their command's store batch ended: "kept" or "back".
    std::vector<std::string> settled;
    void reset() { *this = Recorder(); }
};

Recorder& recorder();

// Registers the test groups once; later calls do nothing.
void register_tables();

} // namespace scpi_test
