// The words of a verdict's why: each measure whose interval reaches beyond
// the ok limits, as "failed 2.3%", one that straddles a limit followed by
// how many replicates would settle it, "cv +9% unsure (about 8200
// replicates would settle it)". Their words and numbers hold no comma.
#pragma once

#include <string>
#include <string_view>

#include "simulate/check_row.h"

// How a measure is written: its name, and its value with so many decimals,
// as a percentage or not, signed or not.
struct MeasureText {
  std::string_view name;
  int decimals;
  bool percent, sign;
};

// The measure of `value` judged `best` to `worst`, written as `how` says,
// after "; " where `text` holds a reason already; nothing where its worst
// verdict is ok. A value that does not exist is written NA.
void appendReason(std::string& text, const MeasureText& how, double value, Verdict best,
                  Verdict worst, double replicates_to_settle);

template <class M>
void appendReason(std::string& text, const MeasureText& how, const Judgement<M>& m) {
  appendReason(text, how, m.value, m.best, m.worst, m.replicates_to_settle);
}
