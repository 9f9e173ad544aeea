// The bits of a value as another type of the same size: std::bit_cast, by
// the compilers' builtin, which also serves the browser build's library
// where std::bit_cast is missing.
#pragma once

template <class To, class From>
constexpr To bitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From));
  return __builtin_bit_cast(To, from);
}
