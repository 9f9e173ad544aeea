/*
 * Reads the --cost list into CostRates. The text is split at commas into KEY=VALUE items. Each of
 * the six rate keys is found in kCostKeys and written through its member pointer. The pilot key
 * instead goes through pilotOf, which reads its own P0@E0 form. Every number goes through
 * numberOf, which gives either the value or a usage error naming the item. The rule that effort
 * and pilot come together can only be checked once the whole list is read.
 */
#include "plan/cost_list.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

#include "input/command_line.h"
#include "plan/list_number.h"

namespace {

// The keys of the rates, each with the value that shows it in a message.
struct CostKey {
  std::string_view name;
  // A pointer to the CostRates member this key sets, so one loop can fill all six rates.
  double CostRates::*rate;
  // The value shown in the "as KEY=VALUE" part of this key's error messages.
  std::string_view example;
};

constexpr CostKey kCostKeys[] = {
    {"fixed", &CostRates::fixed, "5000"},
    {"capture_period", &CostRates::capture_period, "2000"},
    {"resight_period", &CostRates::resight_period, "800"},
    {"mark", &CostRates::mark, "12"},
    {"sighting", &CostRates::sighting, "1.5"},
    {"effort", &CostRates::effort, "40"},
};
constexpr std::string_view kPilotKey = "pilot";
constexpr std::string_view kPilotExample = "pilot=0.3@10";
constexpr std::string_view kPilotForm =
    "pilot=P0@E0, the capture probability P0 that a pilot study reached with the capture effort "
    "E0, as pilot=0.3@10";

// "fixed=, capture_period=, ..., effort= or pilot=".
std::string knownKeys() {
  // Each rate key is written with "=, " after it. The final ", " is then replaced by " or " before
  // pilot= is added. The result is "fixed=, capture_period=, resight_period=, mark=, sighting=,
  // effort= or pilot=".
  std::string keys;
  for (const CostKey& key : kCostKeys) keys += std::string(key.name) + "=, ";
  keys.replace(keys.size() - 2, 2, " or ");
  return keys + std::string(kPilotKey) + "=";
}

// Looks up a rate key by its exact name, case included. It gives null for pilot and for any
// unknown name, and the caller tells these two apart.
const CostKey* costKey(std::string_view name) {
  for (const CostKey& key : kCostKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The number `text` of `item` that `holds` takes; else the problem, which
// names it as `what` and shows it as `example`.
template <class Holds>
std::variant<double, Stop> numberOf(std::string_view text, std::string_view item,
                                    std::string_view what, std::string_view rule,
                                    std::string_view example, Holds holds) {
  const ListNumber number = listNumber(text);
  const std::string bad = "bad cost " + std::string(item) + ": " + std::string(what);
  // A number too large or too small for a double gets the range message only when it is not
  // negative. A negative one has no value, so it falls through to the rule message. Every rule
  // here excludes negatives anyway.
  if (number.beyond_range && text.substr(0, 1) != "-") {
    return usageError(bad +
                      " lies beyond the range of numbers the program holds (about 4.9e-324 to "
                      "1.8e308); give it as " +
                      std::string(example));
  }
  // The text must be one whole number, and `holds` must accept it. Text left over after the
  // number, or an empty value, also ends here.
  if (!number.value || !holds(*number.value)) {
    return usageError(bad + " must be " + std::string(rule) + ", as " + std::string(example));
  }
  return *number.value;
}

// The pilot of `item`, "pilot=P0@E0" whose value is `value`.
std::variant<Pilot, Stop> pilotOf(std::string_view value, std::string_view item) {
  // The value is split at its first '@'. For "0.3@10", P0 is read from "0.3" and E0 from "10". A
  // second '@' stays in the E0 text, which then fails to read as a number.
  const std::size_t at = value.find('@');
  if (at == std::string_view::npos) {
    return usageError("bad cost " + std::string(item) + ": write " + std::string(kPilotForm));
  }
  // P0 must lie strictly between 0 and 1, and E0 must be positive and finite. Both limits are
  // open, so 0, 1 and 0 effort are all refused.
  const auto P0 =
      numberOf(value.substr(0, at), item, "P0", "a capture probability above 0 and below 1",
               kPilotExample, [](double x) { return x > 0 && x < 1; });
  if (const Stop* stop = std::get_if<Stop>(&P0)) return *stop;
  const auto E0 = numberOf(value.substr(at + 1), item, "E0", "a positive finite effort",
                           kPilotExample, [](double x) { return x > 0 && std::isfinite(x); });
  if (const Stop* stop = std::get_if<Stop>(&E0)) return *stop;
  return Pilot{std::get<double>(P0), std::get<double>(E0)};
}

}  // namespace

std::variant<CostRates, Stop> parseCostRates(std::string_view text) {
  CostRates rates;
  // Marks which rate keys have been seen, in the order of kCostKeys. A key's slot is its distance
  // from the start of the table.
  bool given[std::size(kCostKeys)] = {};
  // These hold the items that set effort and pilot, kept to check that the two come together and
  // to name the item in the message.
  std::optional<std::string_view> effort_item, pilot_item;
  // Each pass reads the item before the next comma. An empty list, an empty item from a doubled or
  // trailing comma, and an item with no '=' all give the "bad cost" message.
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    const CostKey* key = costKey(name);
    if (equals == std::string_view::npos || (!key && name != kPilotKey)) {
      return usageError("bad cost '" + std::string(item) + "': write " + knownKeys() +
                        " and its value");
    }
    // A repeated key is refused before its value is read. So "mark=12,mark=x" is reported as given
    // twice, not as a bad number.
    const bool twice = key ? given[key - kCostKeys] : pilot_item.has_value();
    if (twice) {
      return usageError("cost " + std::string(name) + " given twice: give each key once");
    }
    const std::string_view value = item.substr(equals + 1);
    if (key) {
      const std::string example = std::string(name) + "=" + std::string(key->example);
      const auto rate = numberOf(value, item, "the cost", "a finite number of 0 or more", example,
                                 [](double x) { return x >= 0 && std::isfinite(x); });
      if (const Stop* stop = std::get_if<Stop>(&rate)) return *stop;
      rates.*key->rate = std::get<double>(rate);
      given[key - kCostKeys] = true;
      // Only the item that set effort is kept. The pilot item is recorded in the else branch.
      if (key->rate == &CostRates::effort) effort_item = item;
    } else {
      auto pilot = pilotOf(value, item);
      if (const Stop* stop = std::get_if<Stop>(&pilot)) return *stop;
      rates.pilot = std::get<Pilot>(pilot);
      pilot_item = item;
    }
    // The last item has no comma after it, and that ends the loop. Keys that were never given keep
    // the values CostRates starts with.
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Effort has a price only together with the pilot's P0 and E0, and a pilot has no use without
  // that price. Each direction gets its own message naming the item it came from.
  if (effort_item && !pilot_item) {
    return usageError("cost " + std::string(*effort_item) + " needs " + std::string(kPilotForm));
  }
  if (pilot_item && !effort_item) {
    return usageError("cost " + std::string(*pilot_item) +
                      " needs effort=, the cost of each unit of capture effort, as effort=40");
  }
  return rates;
}
