// Values handed to the record writer, and fixed-capacity lists of them.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One value of an output statement: an integer, a double or a text.
struct OutputValue {
  enum class Kind : std::uint8_t { Integer, Real, Text };

  OutputValue() = default;
  OutputValue(std::int32_t value) : kind(Kind::Integer), integer(value) {}
  OutputValue(double value) : kind(Kind::Real), real(value) {}
  OutputValue(std::string_view value) : kind(Kind::Text), text(value) {}

  Kind kind = Kind::Integer;
  std::int32_t integer = 0;
  double real = 0.0;
  std::string_view text;
};

// The values of one statement, built on the stack: no statement of the
// program needs more than 40 values (a combined-array row of 36 periods has
// 37). A debug build stops on a value beyond that; a release build drops it
// rather than write past the list.
template <class Value>
class StatementValues {
 public:
  static constexpr std::size_t kCapacity = 40;

  void push(Value value) {
    assert(size_ < kCapacity);
    if (size_ < kCapacity) items_[size_++] = value;
  }
  void append(std::span<const Value> values) {
    assert(values.size() <= kCapacity - size_);
    const std::size_t count = std::min(values.size(), kCapacity - size_);
    std::copy_n(values.begin(), count, items_.begin() + size_);
    size_ += count;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  std::span<const Value> view() const { return {items_.data(), size_}; }
  operator std::span<const Value>() const { return view(); }

 private:
  std::array<Value, kCapacity> items_;
  std::size_t size_ = 0;
};

// Values of any kind, and the doubles of a statement that takes only those.
using ValueList = StatementValues<OutputValue>;
using RealList = StatementValues<double>;
