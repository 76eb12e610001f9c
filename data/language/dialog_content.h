#pragma once
// Dialog captions, button texts and questions of the active language by index.
#include <string>

constexpr int DIALOG_CONTENT_COUNT = 86;

// The key of a dialog index ("" outside the table).
const char* dialog_content_key(int index);
// The text of dialog index; "dialog_err" for an index outside the table.
std::string get_dialog_content(int index);
// The text of a dialog key ("" when the key is not in the table).
std::string get_dialog_content_by_key(const char* key);
