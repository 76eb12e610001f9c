#pragma once
// The sample files the build generates for the jitter tests (see core_tests.cmake).
#include <fstream>
#include <sstream>
#include <string>

namespace osc::test {

// The whole text of a generated file, by its name with the leading slash; empty when the
// file is missing.
inline std::string GeneratedSamples(const std::string& name)
{
    std::ifstream in(std::string(OSC_JITTER_SAMPLES) + name);
    if (!in) return {};
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace osc::test
