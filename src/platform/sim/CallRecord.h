// The record of every call the program made into the system, in order, with
// its arguments and result, so that a test can check what was asked of the
// system and when.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform::sim {

// One argument or result: a number (handles, flags, sizes, messages) or a text.
using Arg = std::variant<std::int64_t, std::string>;
using Args = std::vector<Arg>;

struct Call {
  std::size_t index = 0;  // position in the record
  std::string name;       // the System method, or "WindowProc" / "Step" (see SimSystem.h)
  Args args;
  Arg result = std::int64_t{0};
  // The record's size when the call returned: calls made while it ran (inside
  // a modal operation, say) have indices below this.
  std::size_t end = 0;
};

void PrintTo(const Call& call, std::ostream* out);

class CallRecord {
 public:
  std::size_t Begin(std::string name, Args args);
  void End(std::size_t index, Arg result);
  std::size_t Add(std::string name, Args args, Arg result = std::int64_t{0});

  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t Size() const { return calls_.size(); }
  const Call& operator[](std::size_t index) const { return calls_[index]; }

  // The calls of that name, in order.
  std::vector<Call> Named(std::string_view name) const;
  std::size_t Count(std::string_view name) const;
  // The first call of that name whose arguments satisfy the test, at
  // or after `from`.
  std::optional<std::size_t> First(std::string_view name,
                                   const std::function<bool(const Args&)>& test = {},
                                   std::size_t from = 0) const;
  // The names of the calls among `names`, in the order they were made: the
  // shape to compare a sequence against.
  std::vector<std::string> Sequence(std::initializer_list<std::string_view> names) const;

 private:
  std::vector<Call> calls_;
};

// A test of the arguments that is true when they begin with these values.
std::function<bool(const Args&)> ArgsStartWith(Args prefix);

}  // namespace platform::sim
