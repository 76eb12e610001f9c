#pragma once
// The rows of every command group as the program registers them, found again one by one from
// the registry's list of patterns (the walk the quantity suite and the registry dump share).
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_types.h"

// The header a client sends for a pattern's set form: optional nodes left out, 1 for every "#".
std::string scpi_set_header(const std::string& pattern);

// Every registered row in the registry's order; the patterns listed but not found again
// through their own header go to lost.
std::vector<const scpi_cmd_entry_t*> scpi_registered_rows(std::vector<std::string>* lost);
