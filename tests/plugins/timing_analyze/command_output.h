#pragma once
// The standard output and error of a shell command line, for checks with outside tools.
#include <cstdio>
#include <string>

inline std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[512];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}
