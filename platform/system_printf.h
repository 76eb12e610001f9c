#pragma once
// Formats a shell command and runs it, its output going to our standard output.
// Result: 1 when the command exited with status 0, 0 for any other ending, -1 when it could
// not be run: the shell could not be started, the command was refused, or the formatted
// command is longer than 511 characters (a cut command must not run).
int system_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

inline constexpr int kSystemPrintfMaxCommand = 511;
