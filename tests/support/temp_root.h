#pragma once
// A private runtime root for one test: created empty, installed as the process root,
// removed with everything below it when the test ends.
#include <string>
#include <string_view>

namespace osc::test {

class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& path() const { return path_; }
    // Host path of an instrument path below this root.
    std::string host(std::string_view instrument_path) const;
    // Writes a file (creating its folders) at an instrument path.
    void write(std::string_view instrument_path, std::string_view content) const;
    // Reads a whole file at an instrument path ("" when missing).
    std::string read(std::string_view instrument_path) const;
    bool exists(std::string_view instrument_path) const;

private:
    std::string path_;
    std::string previous_;
};

} // namespace osc::test
