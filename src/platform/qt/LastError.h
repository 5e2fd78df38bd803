// The text of the last failed operation, shared by every part of the system.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

namespace platform::qt {

class LastError {
 public:
  void Set(std::string text) { text_ = std::move(text); }
  void SetFromErrno() { text_ = std::strerror(errno); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace platform::qt
