#include "support/CaseName.h"

std::string CaseName(std::string_view text, std::size_t index) {
  std::string name;
  for (const char c : text) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (letterOrDigit)
      name += c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  if (name.empty()) name = "Case";
  if (name.back() != '_') name += '_';
  return name + std::to_string(index);
}
