#pragma once
// Bounded copy and append of wide-character text; n is the buffer's size in characters and
// the result is always terminated within it.
#include <cstddef>

wchar_t* wc_scpy(wchar_t* dest, std::size_t n, const wchar_t* src);
wchar_t* wc_scat(wchar_t* dest, std::size_t n, const wchar_t* src);
