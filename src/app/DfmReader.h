// Reads the text form of a window description:
//
//   object Name: TClass
//     Property = value        integer, 'string', identifier or [set, items]
//     Font.Name = 'Verdana'   dotted names address a property's part
//     object Child: TClass ... end
//   end
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDfmValue {
 public:
  enum class Kind { Integer, String, Identifier, Set };

  static TDfmValue Integer(long value);
  static TDfmValue String(std::string value);
  static TDfmValue Identifier(std::string value);
  static TDfmValue Set(std::vector<std::string> items);

  Kind GetKind() const { return kind_; }
  bool IsInteger() const { return kind_ == Kind::Integer; }
  bool IsString() const { return kind_ == Kind::String; }
  bool IsIdentifier() const { return kind_ == Kind::Identifier; }
  bool IsSet() const { return kind_ == Kind::Set; }
  long AsInteger() const { return integer_; }
  // The text of a string or the name of an identifier.
  const std::string& Text() const { return text_; }
  const std::vector<std::string>& Items() const { return items_; }
  bool Contains(std::string_view item) const;

 private:
  Kind kind_ = Kind::Integer;
  long integer_ = 0;
  std::string text_;
  std::vector<std::string> items_;
};

struct TDfmProperty {
  std::string name;
  TDfmValue value;
};

struct TDfmObject {
  std::string name;
  std::string className;
  std::vector<TDfmProperty> properties;
  std::vector<TDfmObject> children;
};

// Stores an integer value into target; false for any other kind of value.
bool ReadInteger(const TDfmValue& value, int& target);

// Throws EReadError with the line of the fault when the text is malformed.
TDfmObject ReadDfm(std::string_view text);
