#pragma once
// The product configuration's state of a language by its display name: 1 hidden, 0 shown,
// 2 empty or not listed.
int product_language_hidden(const char* display_name);
