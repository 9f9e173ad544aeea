// Editing of single values into fixed-width fields and free-form fields.
//
// Each function writes its field at `field` and returns the end of the field.
// The caller provides room for the field and kFieldSlack characters beyond
// it, which an edit may fill with anything (a narrow field is blanked with
// one wide store); the characters beyond the field's end are not part of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

inline constexpr std::size_t kFieldSlack = 16;

// `count` blanks at `at`, which has the slack beyond them; up to kFieldSlack
// of them take one fixed-size store. Returns their end.
inline char* writeBlanks(char* at, std::size_t count) {
  static constexpr char kBlanks[kFieldSlack + 1] = "                ";
  if (count <= kFieldSlack) {
    std::memcpy(at, kBlanks, kFieldSlack);
  } else {
    std::memset(at, ' ', count);
  }
  return at + count;
}

// A field of `width` asterisks: a value too wide for it. Returns its end.
inline char* writeAsterisks(char* field, std::size_t width) {
  std::memset(field, '*', width);
  return field + width;
}

// Widths of the free-form fields.
inline constexpr std::uint32_t kFreeIntegerWidth = 11;
inline constexpr std::uint32_t kFreeRealWidth = 25;

// Iw: decimal, "-" on negatives, right-aligned; w asterisks when too wide.
char* editInteger(char* field, std::int32_t value, std::uint32_t width);

// The fields of one value descriptor: each `width` columns after `lead`
// blanks, with `decimals` decimals in an Fw.d field. The constructor also
// works out once what editFixed reads for Fw.d fields; Iw and Aw fields read
// only width and lead. The members are set by the constructor only.
struct FieldFormat {
  FieldFormat() = default;
  FieldFormat(std::uint32_t width, std::uint32_t decimals, std::uint32_t lead = 0);

  std::uint32_t width = 0;
  std::uint32_t decimals = 0;
  std::uint32_t lead = 0;
  // 10^decimals; infinity where the decimals are too many to scale exactly.
  double scale = 0;
  // Without and with a sign: the first scaled whole number whose integer
  // part does not fit the field (0: none fits), and whether a zero integer
  // part gets its 0.
  std::array<std::uint64_t, 2> too_wide{};
  std::array<bool, 2> leading_zero{};
  // No decimals, and a field of at least one column no wider with its lead
  // than kFieldSlack: then zero_field holds lead and field for a value that
  // rounds to a positive zero, repeated as often as they fit, and a positive
  // value whose bits lie below whole_fits_below rounds to a whole number
  // that fits the field.
  bool narrow_whole = false;
  std::array<char, kFieldSlack> zero_field{};
  std::uint64_t whole_fits_below = 0;
};

// Fw.d of each value, one field after another, each after the format's lead
// blanks: correctly rounded to d decimals (ties to even), optional leading
// zero, "-" kept on negative values that round to zero; NaN, Inf/Infinity by
// width; w asterisks when too wide.
char* editFixed(char* at, std::span<const double> values, const FieldFormat& format);

// Aw: the first w characters, or the text right-aligned in w columns.
char* editText(char* field, std::string_view value, std::uint32_t width);

// Free-form integer: right-aligned in kFreeIntegerWidth columns.
char* editFreeInteger(char* field, std::int32_t value);

// Free-form double: kFreeRealWidth columns, 17 significant digits, fixed form
// for magnitudes in [0.1, 1E17) (20 columns and 5 blanks), else exponent form
// with a three-digit exponent.
char* editFreeReal(char* field, double value);
