#pragma once
// What the parameter windows need of the selected analyzer: its folder, export-name and
// import-file texts (with their bindings) and its parameter-file writer and reader. The reset
// analyzer has no text cells: its three texts are kept here for the life of the program.
#include <functional>
#include <string>

class kel_obj;

struct analyze_param_files {
    struct text {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
        std::function<void(kel_obj*)> bind;
    };
    text path, name, load_name;
    // 0, or -1 when the file cannot be written or read.
    std::function<int(const char*)> save, load;
};

// The files of an analyzer type (0 I2C, 1 SPI, 2 CAN, 3 I2S, 4 reset; any other value I2C).
analyze_param_files analyze_param_files_of(int type);
