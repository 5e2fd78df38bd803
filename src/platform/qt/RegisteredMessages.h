// Message numbers given to names, as Windows gives them out from 0xC000 on:
// the program asks for a name's number, the backend looks it up to send it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::qt {

class RegisteredMessages {
 public:
  std::uint32_t Register(const std::string& name);
  // The number of a name the program has asked for, else nothing.
  std::optional<std::uint32_t> Find(const std::string& name) const;

 private:
  std::map<std::string, std::uint32_t> numbers_;
};

}  // namespace platform::qt
