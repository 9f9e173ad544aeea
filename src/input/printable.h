// Text from the command line or a file name as a one-line diagnostic shows
// it: each control character as \xHH.
#pragma once

#include <string>
#include <string_view>

inline std::string printable(std::string_view text) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}
