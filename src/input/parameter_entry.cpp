/*
 * Shows the help text as free-form records and flushes it, then reads one parameter line. The
 * first 128 characters of the line are copied into a blank-filled buffer and the rest is dropped.
 * That buffer is read as text into the ParameterSet fields that kParameterFields selects through
 * member pointers. A short line, a missing required value or an NPER that is not accepted each
 * throw a Stop naming the item, counted from 1.
 */
#include "input/parameter_entry.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "input/output.h"
#include "input/stop.h"
#include "model/design.h"

namespace {

constexpr std::string_view kHelp[] = {
    "**********************",
    "*  Program BELROVIN  *",
    "**********************",
    "NPER = Number of sampling periods,",
    "NBET = Number of periods between capture periods,",
    "FI   = Adult survival rate,",
    "PS   = Adult resighting probability,",
    "PRPNY= Proportion of yng/adlt pop. size,",
    "FY   = Young survival rate,",
    "PRPPC= Proportion of yng/adlt capt. prob.,",
    "N1-N2= Range of population sizes,",
    "NINC = Increment of population size,",
    "P1-P2= Range of capture probabilities,",
    "PINC = Increment of capture probability,",
    "MEAN = 0 Compute arithmetic mean survival rate,",
    "MEAN = 1 Compute geometric mean survival rate,",
    "PRT  = 0 Do not print combined M(i,j) array,",
    "PRT  = 1 Print combined M(i,j) array",
    "NPER,NBET,FI,PS,PRPNY,FY,PRPPC,N1,N2,NINC,P1,P2,PINC,MEAN:",
};

constexpr std::size_t kLineItems = std::size(kParameterFields);

std::string itemName(std::size_t i) { return std::string(kParameterFields[i].name); }

// The stop's item for index `i` of the line.
StopItem lineItem(std::size_t i) {
  // Index 0 becomes item 1, the numbering used in messages.
  return {StopItem::Kind::LineItem, static_cast<std::int32_t>(i + 1)};
}

// "NPER NBET ... PRT".
std::string lineNames() {
  std::string names;
  for (const ParameterField& field : kParameterFields) {
    // A blank goes only between names, never before the first.
    names += names.empty() ? "" : " ";
    names += field.name;
  }
  return names;
}

// "item 3 (FI)" for index 2.
std::string itemLabel(std::size_t i) {
  return "item " + std::to_string(i + 1) + " (" + itemName(i) + ")";
}

// A line that ends after `given` of its values; `cut`: it went on past column 128.
std::string shortLineMessage(std::size_t given, bool cut) {
  std::string message =
      "the parameter line holds " + std::to_string(given) + (given == 1 ? " value" : " values");
  if (cut) message += " in its first 128 characters, the only ones that count";
  // When only the last item is missing, the message explains that PRT can be added or kept at 1
  // with a final slash.
  if (given + 1 == kLineItems) {
    return message + "; the fifteenth, PRT (1 to print the recapture arrays, 0 not to), is " +
           "missing: add it, or end the line with a slash to keep 1";
  }
  message += ";";
  // For three missing items A, B and C, this yields " A, B and C": the first is preceded by a
  // blank, the last by " and ", and the others by ", ".
  for (std::size_t i = given; i < kLineItems; ++i) {
    message += i == given ? " " : i + 1 == kLineItems ? " and " : ", ";
    message += itemName(i);
  }
  return message + " are missing: add them to the same line (a final slash in place of PRT " +
         "keeps it 1)";
}

std::string noValueMessage(std::size_t i, const ReadResult& read) {
  std::string message = itemLabel(i) + " of the parameter line has no value";
  // read.reached counts the items before the slash, so any missing item at or after that point is
  // blamed on the slash.
  if (read.end == ReadEnd::Slash && i >= read.reached) {
    message += ": the slash after item " + std::to_string(read.reached) + " ends the line";
  }
  return message + "; every item but the fifteenth, PRT, needs one";
}

}  // namespace

bool enterParameters(RecordWriter& writer, StreamSource& input, ParameterSet& par) {
  for (std::string_view text : kHelp) {
    const OutputValue record[] = {text};
    writer.writeFree(record);
  }
  // The flush makes the prompt visible before the program waits on the input.
  flushOrStop(writer);
  return readParameterLine(input, par);
}

bool readParameterLine(StreamSource& input, ParameterSet& par) {
  // The line: its first 128 characters, filled up with blanks.
  std::array<char, kParameterLineColumns> line;
  line.fill(' ');
  int c = input.next();
  if (c == CharSource::kEnd) {
    throw Stop{kExitBadInput,
               "end of input before the parameter line: the input is empty; its "
               "first line must hold " +
                   lineNames()};
  }
  std::size_t length = 0;
  // A negative value from next() ends the line; characters past column 128 are not stored.
  while (c >= 0 && length < kParameterLineColumns) {
    line[length++] = static_cast<char>(c);
    c = input.next();
  }
  // `cut` means all 128 columns are filled and the next character does not end a value, so a value
  // may be split at the limit. `longer` means any character followed the limit.
  const bool cut = length == kParameterLineColumns && !endsValue(c);
  const bool longer = length == kParameterLineColumns && c >= 0;
  while (c >= 0) c = input.next();  // the rest of the line is dropped

  // A blank or any other non-digit in the first column means the user leaves, and nothing is
  // parsed.
  if (line[0] < '0' || line[0] > '9') return false;

  std::array<ReadItem, kLineItems> items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Each field's member pointer is applied to `par`, so a value read for item i lands directly
    // in that field.
    items[i].target = std::visit([&](auto member) -> ReadTarget { return &(par.*member); },
                                 kParameterFields[i].member);
    items[i].name = kParameterFields[i].name;
    items[i].about = lineItem(i);
  }
  TextSource source(std::string_view(line.data(), line.size()), cut);
  const ReadResult read = readValues(source, items, "the parameter line");
  // EndOfInput here means the 128 columns ran out before all items had been read; read.reached is
  // the index of the first missing item.
  if (read.end == ReadEnd::EndOfInput) {
    throw Stop{kExitBadInput, shortLineMessage(read.reached, longer), lineItem(read.reached)};
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    // An optional field may stay unfilled and keeps whatever value `par` already holds.
    if (!items[i].filled && !kParameterFields[i].optional) {
      throw Stop{kExitBadInput, noValueMessage(i, read), lineItem(i)};
    }
  }
  // Said now, before the program waits for previously collected data.
  if (std::string problem = periodsProblem(par.NPER); !problem.empty()) {
    throw Stop{kExitBadInput, std::move(problem), lineItem(0)};  // NPER
  }
  return true;
}
