// A growable character buffer for rendered records. Unlike std::string it
// does not fill new room in advance: writers put their characters straight
// into it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

class OutputBuffer {
 public:
  // Room for at least `n` more characters at the end; returns where they go.
  // What is written there becomes part of the buffer by commit().
  char* room(std::size_t n) {
    if (capacity_ - size_ < n) grow(n);
    return data_.get() + size_;
  }
  // Ends the buffer at `end`, a position within the last room().
  void commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

  void append(std::string_view text) {
    char* at = room(text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    commit(at + text.size());
  }
  void push_back(char c) {
    char* at = room(1);
    *at = c;
    commit(at + 1);
  }

  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  // Makes room for `n` more characters; the rare path, kept out of line.
  void grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
