// One Fw.d field of one value, for tests: the record writer edits every
// Fw.d field through editFixed on a run of values.
#pragma once

#include <cstdint>
#include <span>

#include "format/field_editing.h"

// Fw.d of `value` at `field`, which has kFieldSlack characters of room beyond
// the field; returns the field's end.
inline char* editOneFixed(char* field, double value, std::uint32_t width, std::uint32_t decimals) {
  return editFixed(field, std::span(&value, 1), FieldFormat(width, decimals));
}
