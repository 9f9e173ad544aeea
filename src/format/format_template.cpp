/*
 * Parses a format template into a flat item list plus one string of literal characters, then
 * measures the most characters one pass can write. Parser reads the source once, left to right,
 * and writes items and text straight into the caller's vector and string. A stack of open
 * GroupBegin indices tracks nesting; each closed group is either folded into one repeated
 * descriptor or given a GroupEnd linked both ways to its GroupBegin. Every rejection throws
 * std::invalid_argument.
 */
#include "format/format_template.h"

#include <array>
#include <stdexcept>
#include <string>

#include "format/characters.h"

namespace {

// Counts, widths and decimals above this are rejected.
constexpr std::uint32_t kMaxNumber = 32767;

// Reads the template text left to right and builds the item list.
class Parser {
 public:
  Parser(std::string_view source, std::vector<FormatTemplate::Item>& items, std::string& text)
      : source_(source), items_(items), text_(text) {}

  // Parses the whole template; returns the index that reversion goes back to.
  std::uint32_t run();

 private:
  using Op = FormatTemplate::Op;
  // What stands right before the current position; decides what may follow.
  enum class Last { Open, Item, Separator, Comma };

  [[noreturn]] void fail(const char* what) const {
    throw std::invalid_argument(std::string(what) + " at column " + std::to_string(pos_ + 1) +
                                " of format " + std::string(source_));
  }
  bool atEnd() const { return pos_ == source_.size(); }
  void skipBlanks() {
    while (!atEnd() && source_[pos_] == ' ') ++pos_;
  }
  // An unsigned number, or false when no digit stands here.
  bool number(std::uint32_t& value);
  std::uint32_t requiredNumber(const char* what);
  std::uint32_t index() const { return static_cast<std::uint32_t>(items_.size()); }

  void item();
  void quotedLiteral();
  void countedLiteral(std::uint32_t size);
  void descriptor(Op op, std::uint32_t repeat);
  bool foldGroup(std::uint32_t begin);
  void literal(std::size_t begin) {
    items_.push_back({.op = Op::Literal,
                      .text_begin = static_cast<std::uint32_t>(begin),
                      .text_size = static_cast<std::uint32_t>(text_.size() - begin)});
  }

  std::string_view source_;
  std::vector<FormatTemplate::Item>& items_;
  std::string& text_;
  std::size_t pos_ = 0;
  std::vector<std::uint32_t> open_groups_;  // GroupBegin indices
  std::uint32_t reversion_start_ = 0;
};

// The limit is checked after each digit, so a long run of digits fails before it can overflow:
// "40000" fails on its fifth digit.
bool Parser::number(std::uint32_t& value) {
  if (atEnd() || !isDigit(source_[pos_])) return false;
  value = 0;
  while (!atEnd() && isDigit(source_[pos_])) {
    value = value * 10 + static_cast<std::uint32_t>(source_[pos_] - '0');
    if (value > kMaxNumber) fail("number too large");
    ++pos_;
  }
  return true;
}

std::uint32_t Parser::requiredNumber(const char* what) {
  std::uint32_t value = 0;
  if (!number(value)) fail(what);
  return value;
}

std::uint32_t Parser::run() {
  skipBlanks();
  if (atEnd() || source_[pos_] != '(') fail("expected (");
  ++pos_;
  // The state enforces the list syntax: a comma may follow only an item or a separator, so "(,I3)"
  // fails. A ")" may not follow "(" or a comma, so "()" and "(I3,)" fail. A / needs no comma on
  // either side.
  Last last = Last::Open;
  for (;;) {
    skipBlanks();
    if (atEnd()) fail("missing )");
    const char c = source_[pos_];
    if (c == ',') {
      if (last != Last::Item && last != Last::Separator) fail("unexpected ,");
      ++pos_;
      last = Last::Comma;
    } else if (c == '/') {
      ++pos_;
      items_.push_back({.op = Op::Separator});
      last = Last::Separator;
    } else if (c == ')') {
      if (last == Last::Open || last == Last::Comma) fail("expected an item");
      ++pos_;
      // The outer ")" ends the template; a group still open when the text runs out gets "missing
      // )".
      if (open_groups_.empty()) break;
      const std::uint32_t begin = open_groups_.back();
      open_groups_.pop_back();
      if (!foldGroup(begin)) {
        // Partners point both ways: the GroupBegin points to the GroupEnd pushed next, and that
        // GroupEnd points back, which the record writer uses to jump back for another repeat.
        items_[begin].partner = index();
        items_.push_back({.op = Op::GroupEnd, .partner = begin});
      }
      last = Last::Item;
    } else {
      if (last == Last::Item) fail("expected , / or )");
      item();
      last = items_.back().op == Op::GroupBegin ? Last::Open : Last::Item;
    }
  }
  skipBlanks();
  if (!atEnd()) fail("text after the closing )");
  return reversion_start_;
}

void Parser::item() {
  if (source_[pos_] == '\'') {
    quotedLiteral();
    return;
  }
  // The count defaults to 1, but H and X need it written, so "X" alone gets "unknown item". A
  // written 0 is rejected for every item.
  std::uint32_t count = 1;
  const bool counted = number(count);
  if (atEnd()) fail("incomplete item");
  if (count == 0) fail("zero count");
  const char letter = toUpper(source_[pos_]);
  if (letter == 'H' && counted) {
    ++pos_;
    countedLiteral(count);
  } else if (letter == 'X' && counted) {
    ++pos_;
    items_.push_back({.op = Op::Skip, .count = count});
  } else if (letter == 'I') {
    descriptor(Op::Integer, count);
  } else if (letter == 'F') {
    descriptor(Op::Fixed, count);
  } else if (letter == 'A') {
    descriptor(Op::Text, count);
  } else if (letter == '(') {
    ++pos_;
    if (open_groups_.size() == FormatTemplate::kMaxGroupDepth) fail("groups nested too deep");
    // Each group opened at the outer level overwrites this, so it ends at the last one; if that
    // group folds, the folded descriptor takes the same index.
    if (open_groups_.empty()) reversion_start_ = index();
    open_groups_.push_back(index());
    items_.push_back({.op = Op::GroupBegin, .count = count});
  } else {
    fail("unknown item");
  }
}

void Parser::quotedLiteral() {
  ++pos_;
  const std::size_t begin = text_.size();
  // A doubled quote stands for one. For 'it''s', the loop appends "it", sees the second quote,
  // pushes one quote, then appends "s" and stops at the closing quote.
  for (;;) {
    const std::size_t quote = source_.find('\'', pos_);
    if (quote == std::string_view::npos) fail("unterminated literal");
    text_.append(source_.substr(pos_, quote - pos_));
    pos_ = quote + 1;
    if (atEnd() || source_[pos_] != '\'') break;
    text_.push_back('\'');
    ++pos_;
  }
  literal(begin);
}

void Parser::countedLiteral(std::uint32_t size) {
  // The characters are taken as they stand, blanks, commas, quotes and parentheses included: 9H
  // CV(PHI') takes the nine characters " CV(PHI')".
  if (source_.size() - pos_ < size) fail("counted literal runs past the end");
  const std::size_t begin = text_.size();
  text_.append(source_.substr(pos_, size));
  pos_ += size;
  literal(begin);
}

void Parser::descriptor(Op op, std::uint32_t repeat) {
  ++pos_;
  const std::uint32_t width = requiredNumber("expected a width");
  if (width == 0) fail("zero width");
  std::uint32_t decimals = 0;
  if (op == Op::Fixed) {
    if (atEnd() || source_[pos_] != '.') fail("expected .");
    ++pos_;
    decimals = requiredNumber("expected decimals");
  }
  items_.push_back({.op = op, .count = repeat, .field = FieldFormat(width, decimals)});
}

// The group from `begin` to the end of the list, just closed: when it holds
// one value descriptor of one field after at most one skip, it becomes that
// descriptor repeated as often as the group, each field after the skip's
// blanks. A reversion to the group then goes to the descriptor.
bool Parser::foldGroup(std::uint32_t begin) {
  // This counts the items after GroupBegin. For 15(1X,F6.4) they are Skip 1 and F6.4, so size is 2
  // and the result is F6.4 with count 15 and lead 1.
  const std::size_t size = items_.size() - begin - 1;
  if (size == 0 || size > 2) return false;
  const FormatTemplate::Item& skip = items_[begin + 1];
  FormatTemplate::Item folded = items_.back();
  const bool is_descriptor =
      folded.op == Op::Integer || folded.op == Op::Fixed || folded.op == Op::Text;
  // A group keeps its form when the descriptor has its own repeat, or was already folded with its
  // own lead, so 2(3I4) and 2((1X,I4)) are not folded.
  if (!is_descriptor || folded.count != 1 || folded.field.lead != 0) return false;
  if (size == 2 && skip.op != Op::Skip) return false;
  folded.count = items_[begin].count;
  folded.field = FieldFormat(folded.field.width, folded.field.decimals, size == 2 ? skip.count : 0);
  // Dropping everything from begin leaves no links to fix, since the group's items have no
  // GroupEnd yet. The copy taken above survives the resize.
  items_.resize(begin);
  items_.push_back(folded);
  return true;
}

}  // namespace

namespace {

// The most characters that items [first, end) write in one pass: every
// literal, skip, field and separator, the items of a group as often as it
// repeats.
std::size_t maxPassSize(const std::vector<FormatTemplate::Item>& items, std::size_t first,
                        std::string_view source) {
  using Op = FormatTemplate::Op;
  struct Open {
    std::uint64_t size_before;
    std::uint32_t count;
  };
  // Each open group has one slot, which keeps the size written before the group and its repeat.
  // Inside the group the size restarts at 0 and is multiplied in at its end, so 2('AB',3X) at the
  // start gives 0 + 5 * 2 = 10.
  std::array<Open, FormatTemplate::kMaxGroupDepth> open{};
  std::size_t depth = 0;
  std::uint64_t size = 0;
  for (std::size_t i = first; i < items.size(); ++i) {
    const FormatTemplate::Item& item = items[i];
    switch (item.op) {
      case Op::Literal:
        size += item.text_size;
        break;
      case Op::Skip:
        size += item.count;
        break;
      case Op::Separator:
        size += 1;
        break;
      case Op::Integer:
      case Op::Fixed:
      case Op::Text:
        size += std::uint64_t{item.count} * (item.field.lead + item.field.width);
        break;
      case Op::GroupBegin:
        open[depth++] = {size, item.count};
        size = 0;
        break;
      case Op::GroupEnd:
        --depth;
        size = open[depth].size_before + size * open[depth].count;
        break;
    }
    // Checked after every item, so the running size stays small enough that size times a repeat of
    // at most 32767 cannot overflow 64 bits.
    if (size > FormatTemplate::kMaxPassSize) {
      throw std::invalid_argument("a pass writes more than " +
                                  std::to_string(FormatTemplate::kMaxPassSize) +
                                  " characters: format " + std::string(source));
    }
  }
  return static_cast<std::size_t>(size);
}

}  // namespace

FormatTemplate FormatTemplate::parse(std::string_view source) {
  FormatTemplate format;
  // The parser fills the new format's list and text in place. Its reversion start must be set
  // before the second measurement, which begins there.
  format.reversion_start_ = Parser(source, format.items_, format.text_).run();
  format.first_pass_size_ = maxPassSize(format.items_, 0, source);
  format.reverted_pass_size_ = maxPassSize(format.items_, format.reversion_start_, source);
  return format;
}
