#pragma once
// Lexer of program message units. Each function lexes one token at the lexer position:
// on success it fills the token, advances the position and returns the bytes consumed;
// otherwise the position stays, the token kind is SCPI_TOK_UNKNOWN and 0 is returned.
#include "plugins/scpi/parser/scpi_types.h"

bool scpi_lex_at_end(const scpi_lexer_t* l);
size_t scpi_lex_ws(scpi_lexer_t* l, scpi_token_t* t);
size_t scpi_lex_header(scpi_lexer_t* l, scpi_token_t* t);
size_t scpi_lex_comma(scpi_lexer_t* l, scpi_token_t* t);
size_t scpi_lex_semicolon(scpi_lexer_t* l, scpi_token_t* t);
size_t scpi_lex_newline(scpi_lexer_t* l, scpi_token_t* t);
// One data item with the blanks around it; the token covers the item alone.
size_t scpi_lex_data_item(scpi_lexer_t* l, scpi_token_t* t);
// The whole program data: items separated by commas. Sets *count to the number of items,
// or -1 (and consumes nothing) when an item is of no known kind.
size_t scpi_lex_program_data(scpi_lexer_t* l, scpi_token_t* t, int32_t* count);
// Length of the number at the start of a decimal token (blanks in an exponent included).
size_t scpi_lex_number_length(const char* s, size_t len);

inline bool scpi_is_blank(char c) { return c == ' ' || c == '\t'; }
