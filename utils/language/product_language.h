#pragma once
// Whether the product configuration hides a language by its display name: 1 hidden,
// 2 empty or not listed.
int product_language_hidden(const char* display_name);
