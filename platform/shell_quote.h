#pragma once
// Words put into shell lines (paths below a runtime root whose name may hold blanks, quotes
// or semicolons) are quoted with this, so the shell takes each as one literal word.
#include <string>
#include <string_view>

namespace osc {

// The text in single quotes, each single quote in it written as '\''.
std::string shell_quoted(std::string_view text);

} // namespace osc
