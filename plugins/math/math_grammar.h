#pragma once
// The editor's token grammar of advanced-math expressions: splitting a UTF-8 text into tokens
// and the start, end and middle rules. A failing rule gives the index of the offending token,
// 255 when no single token is to blame.
#include <cstdint>
#include <string>
#include <vector>

struct input_factor {
    enum Type : std::uint32_t { source = 0, digit = 1, function = 2, point = 3, open = 4, close = 5, op = 6 };
    std::string text;
    std::uint32_t type = source;
};

// Byte length of the first operator, source or function the text starts with; 0 when none.
int IsOperator(const char* text);
int IsChan(const char* text);
int IsFun(const char* text);

bool split_expression(const char* text, std::vector<input_factor>& tokens);
bool star_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position);
bool end_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position);
bool mid_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position);
// Start, end and middle rules; an empty list fails (with position 255) and reaches none.
bool check_expression(const std::vector<input_factor>& tokens, std::uint8_t* position);
