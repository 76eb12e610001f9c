#pragma once
// A folder to explore: its path and a flag, set at construction. It has no behaviour of its own
// beyond the base (the help window does not use it).
#include <string>

#include "ui/10_3_inch/help/FileExplorer.h"

class FileExplorerFolder : public FileExplorer {
public:
    explicit FileExplorerFolder(std::string folder) : folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }
    bool flag() const { return flag_; }
    void set_flag(bool on) { flag_ = on; }

private:
    std::string folder_;
    bool flag_ = true;
};
