#pragma once
// Shared by the jitter cross-check tools: each writes its inputs and this library's results
// as plain text into the folder named on its command line, for a numpy script to read back.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace osc::jitter::xcheck {

// Doubles keep every digit so the script reads back the exact value; floats keep the nine
// digits that read back as the same float. Whole numbers print alike in both.
enum class Digits { Double, Float };

inline void PrintValue(std::FILE* f, double x, Digits digits)
{
    if (digits == Digits::Double) {
        std::fprintf(f, "%.17g", x);
    } else {
        std::fprintf(f, "%.9g", x);
    }
}

// Every row on one line, its values parted by single spaces.
template <typename T>
bool WriteRows(const std::string& path, const std::vector<std::vector<T>>& rows, Digits digits = Digits::Double)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            PrintValue(f, static_cast<double>(row[i]), digits);
            std::fputc(i + 1 < row.size() ? ' ' : '\n', f);
        }
    }
    return std::fclose(f) == 0;
}

// One value a line.
template <typename T>
bool WriteColumn(const std::string& path, const std::vector<T>& v, Digits digits = Digits::Double)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (T x : v) {
        PrintValue(f, static_cast<double>(x), digits);
        std::fputc('\n', f);
    }
    return std::fclose(f) == 0;
}

// The tools' common main: checks for the one argument (the output folder), runs write on it
// and reports a failed write.
inline int RunTool(int argc, char** argv, const std::function<bool(const std::string&)>& write)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    if (!write(dir)) {
        std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

} // namespace osc::jitter::xcheck
