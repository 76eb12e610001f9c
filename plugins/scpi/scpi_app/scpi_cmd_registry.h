#pragma once
// Registry of command groups. Every group module registers its table once at start-up,
// before any transport starts; afterwards the registry is read without a lock.
#include <cstddef>

#include "plugins/scpi/parser/scpi_types.h"

struct scpi_cmd_group;

typedef bool (*scpi_group_matcher_t)(const char* name, const char* header, size_t len);

constexpr int SCPI_REGISTRY_SLOTS = 20;

// 0 on success; -1 for a slot of 20 or more or a name already registered. Slot 0 or below
// registers the group; slots 1 to 19 register nothing.
int scpi_cmd_registry_add(scpi_cmd_group* group, int slot, const char* name, const scpi_cmd_entry_t* table);
// Table of the first group (in the fixed group order) whose name the matcher accepts for the
// header; else the "SPECIAL_CMD" table; NULL when that is missing too.
const scpi_cmd_entry_t* scpi_cmd_registry_lookup(const char* header, size_t len, scpi_group_matcher_t matcher);
// Every pattern as a JSON array of strings: 1, or 0 when it does not fit.
int scpi_cmd_registry_list_json(char* buf, size_t size);

// The registration object of one command-group module.
struct scpi_cmd_group {
    const char* name;
    int slot;
    scpi_cmd_group(const char* group_name, const scpi_cmd_entry_t* table, int group_slot = 0);
};
