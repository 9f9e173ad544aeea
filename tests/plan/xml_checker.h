// Well-formedness of an XML document, for the tests of the charts.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Well-formedness of an XML document without a DTD: one root element, tags
// that nest and match, quoted attributes named once, '<' only in markup and
// '&' only in the five predefined references or a character reference.
// Returns the problem, or an empty text.
class XmlChecker {
 public:
  // Only a view is held, so the text must outlive the checker.
  explicit XmlChecker(std::string_view text) : text_(text) {}

  // The cursor is never reset. A second call starts at the end and returns "no root element".
  std::string check() {
    // A declaration is recognised only at the very start and is skipped whole, up to "?>".
    if (text_.substr(0, 5) == "<?xml") {
      at_ = text_.find("?>");
      if (at_ == std::string_view::npos) return "unended declaration";
      at_ += 2;
    }
    int roots = 0;
    std::vector<std::string_view> open;
    while (at_ < text_.size()) {
      if (text_[at_] != '<') {
        // A text run reaches the next '<' or the end of the text. Outside the root only whitespace
        // is allowed.
        const std::size_t end = std::min(text_.find('<', at_), text_.size());
        const std::string_view content = text_.substr(at_, end - at_);
        if (open.empty() && content.find_first_not_of(" \t\r\n") != std::string_view::npos) {
          return "text outside the root element";
        }
        if (!referencesValid(content)) return "bad reference in text";
        at_ = end;
      } else if (text_.substr(at_, 4) == "<!--") {
        at_ = text_.find("-->", at_);
        if (at_ == std::string_view::npos) return "unended comment";
        at_ += 3;
      } else if (text_.substr(at_, 2) == "</") {
        // The name must match the innermost open element. Blanks may come before the closing '>'.
        at_ += 2;
        const std::string_view name = readName();
        skipBlanks();
        if (open.empty() || name != open.back() || !take('>')) {
          return "end tag </" + std::string(name) + "> does not close the open element";
        }
        open.pop_back();
      } else {
        ++at_;
        const std::string_view name = readName();
        if (name.empty()) return "element without a name";
        // Roots are counted only when no element is open, so a self-closing root counts too.
        if (open.empty() && ++roots > 1) return "a second root element";
        std::set<std::string_view> attributes;
        while (true) {
          // Each attribute must follow at least one blank, so "<a b='1'c='2'>" is refused.
          const bool blank = skipBlanks();
          if (take('>')) {
            open.push_back(name);
            break;
          }
          if (text_.substr(at_, 2) == "/>") {
            at_ += 2;
            break;
          }
          const std::string_view attribute = readName();
          if (!blank || attribute.empty()) return "bad attribute in <" + std::string(name) + ">";
          // A repeated name is caught through a set of views into the text.
          if (!attributes.insert(attribute).second) {
            return "attribute " + std::string(attribute) + " twice";
          }
          skipBlanks();
          if (!take('=')) return "attribute " + std::string(attribute) + " without a value";
          skipBlanks();
          if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) {
            return "unquoted attribute " + std::string(attribute);
          }
          // The value ends at the next copy of its opening quote, so the other quote may appear
          // inside it.
          const char quote = text_[at_++];
          const std::size_t end = text_.find(quote, at_);
          if (end == std::string_view::npos) return "unended attribute value";
          const std::string_view value = text_.substr(at_, end - at_);
          if (value.find('<') != std::string_view::npos || !referencesValid(value)) {
            return "bad attribute value of " + std::string(attribute);
          }
          at_ = end + 1;
        }
      }
    }
    // An unclosed element is reported before the root count. Empty text, or a declaration alone,
    // gives "no root element".
    if (!open.empty()) return "element <" + std::string(open.back()) + "> not closed";
    if (roots != 1) return "no root element";
    return "";
  }

 private:
  // Only ASCII letters and digits count as name characters, so a name stops at any other byte.
  static bool nameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' ||
           c == '.';
  }
  // Returns an empty view, and leaves the cursor in place, when the first character cannot start a
  // name.
  std::string_view readName() {
    const std::size_t from = at_;
    if (at_ < text_.size() && (std::isalpha(static_cast<unsigned char>(text_[at_])) ||
                               text_[at_] == '_' || text_[at_] == ':')) {
      while (at_ < text_.size() && nameCharacter(text_[at_])) ++at_;
    }
    return text_.substr(from, at_ - from);
  }
  bool skipBlanks() {
    const std::size_t from = at_;
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
      ++at_;
    }
    // Tells whether any blank was skipped, which the attribute rule needs.
    return at_ > from;
  }
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Each '&' needs a later ';'. What lies between must be one of the five names or '#' followed by
  // decimal digits, so "&#;" and the hex form "&#x41;" are refused.
  static bool referencesValid(std::string_view s) {
    for (std::size_t amp = s.find('&'); amp != std::string_view::npos; amp = s.find('&', amp + 1)) {
      const std::size_t semicolon = s.find(';', amp);
      if (semicolon == std::string_view::npos) return false;
      const std::string_view ref = s.substr(amp + 1, semicolon - amp - 1);
      const bool named =
          ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
      const bool numeric = ref.size() >= 2 && ref[0] == '#' &&
                           ref.find_first_not_of("0123456789", 1) == std::string_view::npos;
      if (!named && !numeric) return false;
    }
    return true;
  }

  std::string_view text_;
  // Cursor into text_, moved forward by every reader.
  std::size_t at_ = 0;
};
