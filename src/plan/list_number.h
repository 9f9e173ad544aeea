// The numbers of an option's KEY=NUMBER list.
#pragma once

#include <optional>
#include <string_view>

// The number that `text` is, whole: a decimal as the design line takes it,
// with an optional leading '+'. `beyond_range` where it is a number whose
// size lies beyond a double's (about 4.9e-324 to 1.8e308), then no value.
struct ListNumber {
  std::optional<double> value;
  bool beyond_range = false;
};

ListNumber listNumber(std::string_view text);
