#include "input/value_reader.h"

#include <charconv>
#include <cstddef>
#include <ios>
#include <limits>
#include <system_error>
#include <type_traits>
#include <variant>

#include "format/characters.h"
#include "format/decimal.h"
#include "input/stop.h"

namespace {

// The next character of `buffer`, CharSource::kLineEnd or CharSource::kEnd.
int nextOf(std::streambuf* buffer) {
  using Traits = std::streambuf::traits_type;
  if (buffer == nullptr) return CharSource::kEnd;
  const Traits::int_type c = buffer->sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) return CharSource::kEnd;
  if (c == '\n') return CharSource::kLineEnd;
  if (c == '\r' && buffer->sgetc() == '\n') {
    buffer->sbumpc();
    return CharSource::kLineEnd;
  }
  return c;
}

}  // namespace

int StreamSource::next() {
  if (ended_) return kEnd;
  int c = kEnd;
  try {
    c = nextOf(in_.rdbuf());
  } catch (const std::ios_base::failure&) {
    // A stream that cannot be read (a closed standard input) ends here.
  }
  if (c == kEnd) ended_ = true;
  return c;
}

int TextSource::next() {
  if (pos_ == text_.size()) return kEnd;
  return static_cast<unsigned char>(text_[pos_++]);
}

namespace {

// Decimal exponents beyond this put every value out of range of a double.
constexpr std::int64_t kExponentLimit = 9999;
// Exponent digits stop counting here, far beyond any length of a token.
constexpr std::int64_t kExponentCap = 100'000'000'000'000'000;
// Quoted characters of a bad value in a diagnostic.
constexpr std::size_t kQuotedLength = 20;

bool isSign(char c) { return c == '+' || c == '-'; }

bool equalsWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (toLower(text[i]) != word[i]) return false;
  }
  return true;
}

void appendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

// Appends decimal digit `digit` to `value`; from `limit` on, digits no longer count.
template <typename T>
void addDigit(T& value, char digit, T limit) {
  if (value < limit) value = value * 10 + static_cast<T>(digit - '0');
}

enum class IntegerRead { Done, NotWhole, OutOfRange };

IntegerRead toInteger(std::string_view text, std::int32_t& value) {
  const std::size_t start = !text.empty() && isSign(text[0]) ? 1 : 0;
  if (start == text.size()) return IntegerRead::NotWhole;
  for (std::size_t i = start; i < text.size(); ++i) {
    if (!isDigit(text[i])) return IntegerRead::NotWhole;
  }
  // from_chars takes a minus sign but no plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  std::int32_t result = 0;
  const auto [end, error] = std::from_chars(first, last, result);
  if (error != std::errc() || end != last) return IntegerRead::OutOfRange;
  value = result;
  return IntegerRead::Done;
}

class ListReader {
 public:
  ListReader(CharSource& source, std::span<ReadItem> items, std::string_view what)
      : source_(source), items_(items), what_(what) {}

  ReadResult read() {
    const ReadEnd end = readItems();
    return {end, next_};
  }

 private:
  ReadEnd readItems() {
    advance();
    if (items_.empty()) {
      if (c_ == CharSource::kEnd) return ReadEnd::EndOfInput;
      skipLine();
      return ReadEnd::Complete;
    }
    bool value_since_comma = false;
    for (;;) {
      while (c_ == ' ' || c_ == '\t' || c_ == CharSource::kLineEnd) advance();
      if (c_ == CharSource::kEnd) return ReadEnd::EndOfInput;
      if (c_ == '/') {
        skipLine();
        return ReadEnd::Slash;
      }
      if (c_ == ',') {
        if (!value_since_comma) ++next_;  // an empty value
        value_since_comma = false;
        advance();
      } else {
        takeToken();
        giveToken();
        value_since_comma = true;
      }
      if (next_ == items_.size()) {
        skipLine();
        return ReadEnd::Complete;
      }
    }
  }

  void advance() {
    c_ = source_.next();
    if (c_ == CharSource::kLineEnd) {
      column_ = 0;
    } else if (c_ >= 0) {
      ++column_;
    }
  }

  // Leaves the source at the start of the next line, unless it stands there.
  void skipLine() {
    while (c_ >= 0) advance();
  }

  // The run of characters from the current one up to a separator or slash.
  void takeToken() {
    token_.clear();
    while (!endsValue(c_)) {
      token_ += static_cast<char>(c_);
      advance();
    }
  }

  // Fills items from the token: one value, or a repeat r*v or r*.
  void giveToken() {
    if (c_ == CharSource::kEnd && source_.cutAtEnd()) {
      std::string why = " cut at column ";
      appendInteger(why, column_);
      std::string right = "only the first ";
      appendInteger(right, column_);
      right += " characters of the line count: ";
      right += itemName().empty() ? "the value" : itemName();
      right += " must end within them";
      fail(why, right);
    }
    std::string_view value = token_;
    std::uint64_t copies = 1;
    if (const std::size_t star = value.find('*'); star != std::string_view::npos) {
      copies = repeatCount(value.substr(0, star));
      value.remove_prefix(star + 1);
    }
    for (; copies > 0 && next_ < items_.size(); --copies, ++next_) {
      if (!value.empty()) store(items_[next_], value);
    }
  }

  std::uint64_t repeatCount(std::string_view text) {
    constexpr std::uint64_t kMoreThanItems = std::numeric_limits<std::uint32_t>::max();
    std::uint64_t count = 0;
    bool whole = true;
    for (const char c : text) {
      whole = whole && isDigit(c);
      addDigit(count, c, kMoreThanItems);
    }
    if (!whole || count == 0) {
      fail(" is not a repeat", "a repeat r*v needs a whole number r of 1 or more, as in 3*0.5");
    }
    return count;
  }

  void store(ReadItem& item, std::string_view text) {
    std::visit(
        [&](auto* target) {
          using Value = std::remove_pointer_t<decltype(target)>;
          if constexpr (std::is_same_v<Value, std::int32_t>) {
            switch (toInteger(text, *target)) {
              case IntegerRead::Done:
                break;
              case IntegerRead::NotWhole:
                fail(" is not a whole number",
                     takes("digits with an optional sign, without point or exponent"));
              case IntegerRead::OutOfRange:
                fail(" is out of range", takes("whole numbers from -2147483648 to 2147483647"));
            }
          } else if (!toNumber(text, *target)) {
            fail(" is not a number", takes("a number such as 0.8, 40 or 1.5E3"));
          }
        },
        item.target);
    item.filled = true;
  }

  std::string_view itemName() const { return items_[next_].name; }

  // "<name> takes <what>", or "it takes <what>" for an item without a name.
  std::string takes(std::string_view what) const {
    std::string text(itemName().empty() ? "it" : itemName());
    text += " takes ";
    text += what;
    return text;
  }

  template <typename T>
  bool toNumber(std::string_view text, T& value) {
    if (!normalise(text)) return false;
    const char* last = number_.data() + number_.size();
    T result{};
    const auto [end, error] = decimal::parse(number_.data(), last, result);
    if (error == std::errc::result_out_of_range) {
      result = exponent_ >= 0 ? std::numeric_limits<T>::infinity() : T{0};
      if (number_[0] == '-') result = -result;
    } else if (error != std::errc() || end != last) {
      return false;
    }
    value = result;
    return true;
  }

  // Checks the number syntax of `text` and writes it to number_ in the form
  // from_chars takes: no plus sign, the significant digits as d.ddd, and the
  // decimal exponent of the first of them (held to a safe range) after "e".
  bool normalise(std::string_view text) {
    number_.clear();
    std::size_t i = 0;
    if (i < text.size() && isSign(text[i])) {
      if (text[i] == '-') number_ += '-';
      ++i;
    }
    const std::string_view unsigned_text = text.substr(i);
    if (equalsWord(unsigned_text, "inf") || equalsWord(unsigned_text, "infinity") ||
        equalsWord(unsigned_text, "nan")) {
      number_ += unsigned_text;
      return true;
    }

    std::int64_t digits = 0;
    std::int64_t digits_before_point = -1;
    std::int64_t first_significant = -1;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '.' && digits_before_point < 0) {
        digits_before_point = digits;
        continue;
      }
      if (!isDigit(c)) break;
      if (first_significant < 0 && c != '0') first_significant = digits;
      if (first_significant >= 0) {
        if (digits == first_significant + 1) number_ += '.';
        number_ += c;
      }
      ++digits;
    }
    if (digits == 0) return false;
    if (digits_before_point < 0) digits_before_point = digits;

    std::int64_t exponent = 0;
    if (i < text.size()) {
      const char mark = toLower(text[i]);
      if (mark == 'e' || mark == 'd')
        ++i;
      else if (!isSign(mark))
        return false;
      bool negative = false;
      if (i < text.size() && isSign(text[i])) negative = text[i++] == '-';
      if (i == text.size()) return false;
      for (; i < text.size(); ++i) {
        if (!isDigit(text[i])) return false;
        addDigit(exponent, text[i], kExponentCap);
      }
      if (negative) exponent = -exponent;
    }

    if (first_significant < 0) {
      number_ += '0';  // a zero, with its sign
      return true;
    }
    exponent_ = exponent + digits_before_point - 1 - first_significant;
    if (exponent_ > kExponentLimit) exponent_ = kExponentLimit;
    if (exponent_ < -kExponentLimit) exponent_ = -kExponentLimit;
    number_ += 'e';
    appendInteger(number_, exponent_);
    return true;
  }

  // The diagnostic of the current item: its number and `what_`, the quoted
  // token, `why` it is wrong and, after a semicolon, what would be `right`.
  [[noreturn]] void fail(std::string_view why, std::string_view right) const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string message = "bad value for item ";
    appendInteger(message, static_cast<std::int64_t>(next_ + 1));
    message += " of ";
    message += what_;
    message += ": \"";
    for (std::size_t i = 0; i < token_.size() && i < kQuotedLength; ++i) {
      const auto c = static_cast<unsigned char>(token_[i]);
      if (c == '"' || c == '\\') {
        message += '\\';
        message += static_cast<char>(c);
      } else if (c >= 0x20 && c < 0x7F) {
        message += static_cast<char>(c);
      } else {
        message += "\\x";
        message += kHex[c >> 4];
        message += kHex[c & 0xF];
      }
    }
    if (token_.size() > kQuotedLength) message += "...";
    message += '"';
    message += why;
    message += "; ";
    message += right;
    throw Stop{kExitBadInput, message, items_[next_].about};
  }

  CharSource& source_;
  std::span<ReadItem> items_;
  std::string_view what_;
  std::size_t next_ = 0;       // index of the next item to fill
  int c_ = CharSource::kEnd;   // the current character
  std::int64_t column_ = 0;    // column of the current character in its line
  std::string token_;          // the current token
  std::string number_;         // the current number value, normalised
  std::int64_t exponent_ = 0;  // decimal exponent of its first significant digit
};

}  // namespace

ReadResult readValues(CharSource& source, std::span<ReadItem> items, std::string_view what) {
  return ListReader(source, items, what).read();
}
