#pragma once
// One entry of the help manual's catalogue, made from an element of the help file. Its fold
// and selection state are those of every catalogue tree (CatalogNode): `unfold` tells that
// its sub-entries are shown as rows, `selected` that it is the current entry.
#include <string>

#include "usr_lib/file_catalog.h"

struct catalog_item : CatalogNode<catalog_item> {
    // CatalogNode::name is the element name, whole: rows report it and pages are found by it.
    std::string attribute; // attribute name for a search by attribute; empty for catalogue entries
    std::string key;       // the text after the first ":key_" of the name; empty without one
    std::string label;     // the text before the last ":key_"; the whole name when that is empty or missing
};
