// The program's errors. An operation that fails throws one of these with the
// text the user is shown; the framework catches it at the boundary of the
// message, command or window event it happened in.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

class EOutOfResources : public Exception {
  using Exception::Exception;
};

class EInvalidOperation : public Exception {
  using Exception::Exception;
};

class EStreamError : public Exception {
  using Exception::Exception;
};

class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};

class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};

class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// The system's text for a failure, or the framework's own where it has none.
std::string SystemErrorOr(const std::string& systemText, const char* fallback);

class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
