#include "platform/qt/RegisteredMessages.h"

namespace platform::qt {

namespace {
constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
}

std::uint32_t RegisteredMessages::Register(const std::string& name) {
  const auto number = static_cast<std::uint32_t>(kFirstRegisteredMessage + numbers_.size());
  return numbers_.emplace(name, number).first->second;
}

std::optional<std::uint32_t> RegisteredMessages::Find(const std::string& name) const {
  const auto found = numbers_.find(name);
  if (found == numbers_.end()) return std::nullopt;
  return found->second;
}

}  // namespace platform::qt
