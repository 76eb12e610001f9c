#pragma once
// The text of one readout value as the cursor windows show it: the value in base units with its
// unit, three decimals, at most four digits, and zero printed as "0" with the unit.
#include <string>

std::string cursor_value_text(double value, int unit);
