/*
 * Turns the text of a window description into a tree of objects by recursive descent. ReadDfm runs
 * one Parser over the text: ReadObject takes a header, then properties and nested objects up to
 * "end", and ExpectEnd refuses whatever follows the outermost one. The parser's methods share one
 * position and one line count, and the first mismatch leaves through Fail as an EReadError. Values
 * are tagged with their kind, which the free function ReadInteger tests before it hands out a
 * number.
 */
#include "app/DfmReader.h"

#include <cctype>

#include "app/SysUtils.h"

TDfmValue TDfmValue::Integer(long value) {
  TDfmValue v;
  v.kind_ = Kind::Integer;
  v.integer_ = value;
  return v;
}

TDfmValue TDfmValue::String(std::string value) {
  TDfmValue v;
  v.kind_ = Kind::String;
  v.text_ = std::move(value);
  return v;
}

TDfmValue TDfmValue::Identifier(std::string value) {
  TDfmValue v;
  v.kind_ = Kind::Identifier;
  v.text_ = std::move(value);
  return v;
}

TDfmValue TDfmValue::Set(std::vector<std::string> items) {
  TDfmValue v;
  v.kind_ = Kind::Set;
  v.items_ = std::move(items);
  return v;
}

// The comparison is exact, case included. A value that is not a set has no items and gives false.
bool TDfmValue::Contains(std::string_view item) const {
  for (const std::string& i : items_)
    if (i == item) return true;
  return false;
}

bool ReadInteger(const TDfmValue& value, int& target) {
  if (!value.IsInteger()) return false;
  // Reached only for an integer; on any other kind target keeps what it held, such as a field's
  // default.
  target = static_cast<int>(value.AsInteger());
  return true;
}

namespace {

class Parser {
 public:
  // Only a view is kept, so the text must outlive the parser; the objects it returns hold their
  // own copies.
  explicit Parser(std::string_view text) : text_(text) {}

  TDfmObject ReadObject() {
    ExpectWord("object");
    TDfmObject object;
    object.name = ReadName();
    SkipSpace();
    Expect(':');
    object.className = ReadName();
    for (;;) {
      std::string word = ReadName();
      if (word == "end") return object;
      if (word == "object") {
        // Steps back so that the nested call meets "object" again in its ExpectWord. A name holds
        // no line break, so line_ stays right.
        pos_ -= word.size();
        object.children.push_back(ReadObject());
        continue;
      }
      SkipSpace();
      Expect('=');
      object.properties.push_back({word, ReadValue()});
    }
  }

  void ExpectEnd() {
    SkipSpace();
    if (pos_ != text_.size()) Fail("text after the last 'end'");
  }

 private:
  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      // Lines are counted here alone, which suffices because no other method steps over a line
      // break: ReadString fails on one.
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw EReadError("Window description, line " + std::to_string(line_) + ": " + what);
  }

  void Expect(char c) {
    if (pos_ >= text_.size() || text_[pos_] != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }

  void ExpectWord(std::string_view word) {
    if (ReadName() != word) Fail(std::string(word) + " expected");
  }

  // The dot belongs to a name, so "Font.Name" arrives as a single property name.
  static bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
  }

  std::string ReadName() {
    SkipSpace();
    std::size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    if (pos_ == start) Fail("name expected");
    return std::string(text_.substr(start, pos_ - start));
  }

  TDfmValue ReadValue() {
    SkipSpace();
    if (pos_ >= text_.size()) Fail("value expected");
    char c = text_[pos_];
    // The first character decides the kind; what fits no other case, such as True, is read as an
    // identifier.
    if (c == '\'' || c == '#') return TDfmValue::String(ReadString());
    if (c == '[') return TDfmValue::Set(ReadSet());
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
      return TDfmValue::Integer(ReadInteger());
    return TDfmValue::Identifier(ReadName());
  }

  // 'text' with '' for a quote, and #nn for a character by its code.
  std::string ReadString() {
    // Quoted pieces and character codes that touch are joined: 'It''s'#33 gives It's! as one
    // string.
    std::string result;
    while (pos_ < text_.size()) {
      if (text_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= text_.size() || text_[pos_] == '\n') Fail("unterminated string");
          if (text_[pos_] == '\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              result += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          result += text_[pos_++];
        }
      } else if (text_[pos_] == '#') {
        ++pos_;
        result += static_cast<char>(ReadInteger());
      } else {
        break;
      }
    }
    return result;
  }

  long ReadInteger() {
    bool negative = pos_ < text_.size() && text_[pos_] == '-';
    if (negative) ++pos_;
    std::size_t start = pos_;
    long value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
      value = value * 10 + (text_[pos_++] - '0');
    if (pos_ == start) Fail("number expected");
    return negative ? -value : value;
  }

  std::vector<std::string> ReadSet() {
    Expect('[');
    std::vector<std::string> items;
    SkipSpace();
    // The empty set is handled before the loop, because ReadName fails on "]". For the same reason
    // a comma just before the bracket is an error.
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return items;
    }
    for (;;) {
      items.push_back(ReadName());
      SkipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      Expect(']');
      return items;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

TDfmObject ReadDfm(std::string_view text) {
  Parser parser(text);
  TDfmObject object = parser.ReadObject();
  parser.ExpectEnd();
  return object;
}
