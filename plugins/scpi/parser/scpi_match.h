#pragma once
// Matching of command headers against group names and table patterns.
#include "plugins/scpi/parser/scpi_types.h"

// First row (in list order) whose name accepts the word, or -1. A mixed-case name accepts
// its upper-case short form and its whole spelling, ignoring case.
int scpi_choice_find(const scpi_choice_t* list, size_t n, const char* word, size_t len);
// True when the first node of the group name matches the first node of the header.
bool scpi_group_match(const char* name, const char* header, size_t len);
// One node; a pattern node ending in "#" accepts a decimal number after either form and
// stores it in capture (when given).
bool scpi_match_node(const char* pat, size_t plen, const char* hdr, size_t hlen, scpi_value_t* capture);
// True when the pattern matches the whole header; header integers and key codes are
// captured into the context's value slots as they are met.
bool scpi_entry_match(scpi_context_t* ctx, const scpi_cmd_entry_t* entry, const char* pattern, const char* header,
                      size_t len);
