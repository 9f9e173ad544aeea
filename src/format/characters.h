// Character tests of the template and value syntax: plain ASCII, whatever
// the locale.
#pragma once

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline char toUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline char toLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
