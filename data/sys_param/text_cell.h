#pragma once
// Reading and writing the text cells of the settings models (names, folders, network names):
// a text goes in up to its end, cut to the cell's size less its terminator; it comes out only
// whole.
#include "data/sys_param/DataCellIO.h"

// Stores at most size bytes of text (up to its terminator); the cell's set result, false for
// a null text.
bool set_text_cell(DataCellIO<char>* cell, const char* text, unsigned size, bool notify);
// Copies the whole text into a buffer of at least the cell's size; false, with the buffer
// untouched, for a smaller or null buffer.
bool get_text_cell(DataCellIO<char>* cell, char* buffer, unsigned size);
