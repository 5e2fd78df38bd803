/*
 * Keeps an append-only list of calls in which a call's index is also its position. Begin appends
 * an entry before the call runs and End fills in its result afterwards, so whatever is recorded in
 * between lies inside that call's range. Add does both at once for a call with nothing nested in
 * it. The queries scan the list from front to back, so their answers keep the order in which the
 * calls began.
 */
#include "platform/sim/CallRecord.h"

#include <algorithm>

namespace platform::sim {

namespace {

void PrintArg(const Arg& arg, std::ostream* out) {
  if (const auto* number = std::get_if<std::int64_t>(&arg)) {
    *out << *number;
  } else {
    *out << '"' << std::get<std::string>(arg) << '"';
  }
}

}  // namespace

void PrintTo(const Call& call, std::ostream* out) {
  *out << '#' << call.index << ' ' << call.name << '(';
  for (std::size_t i = 0; i < call.args.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintArg(call.args[i], out);
  }
  *out << ") -> ";
  PrintArg(call.result, out);
}

std::size_t CallRecord::Begin(std::string name, Args args) {
  const std::size_t index = calls_.size();
  // The end is provisionally set as if nothing were nested, and End corrects it. If Begin returns
  // 4 and two calls made meanwhile take 5 and 6, End sets the end to 7.
  calls_.push_back(Call{index, std::move(name), std::move(args), std::int64_t{0}, index + 1});
  return index;
}

// The index must be one that Begin returned, as it is used unchecked. Calls may end in any order
// relative to later ones, since the entry is found by position and not as the last.
void CallRecord::End(std::size_t index, Arg result) {
  calls_[index].result = std::move(result);
  calls_[index].end = calls_.size();
}

std::size_t CallRecord::Add(std::string name, Args args, Arg result) {
  const std::size_t index = Begin(std::move(name), std::move(args));
  End(index, std::move(result));
  return index;
}

std::vector<Call> CallRecord::Named(std::string_view name) const {
  std::vector<Call> named;
  for (const Call& call : calls_) {
    if (call.name == name) named.push_back(call);
  }
  return named;
}

std::size_t CallRecord::Count(std::string_view name) const {
  return static_cast<std::size_t>(std::count_if(
      calls_.begin(), calls_.end(), [&](const Call& call) { return call.name == name; }));
}

std::optional<std::size_t> CallRecord::First(std::string_view name,
                                             const std::function<bool(const Args&)>& test,
                                             std::size_t from) const {
  for (std::size_t i = from; i < calls_.size(); ++i) {
    // An empty test accepts any arguments; calling an empty std::function would throw, so it is
    // checked first. A `from` at or past the end gives nullopt.
    if (calls_[i].name == name && (!test || test(calls_[i].args))) return i;
  }
  return std::nullopt;
}

std::vector<std::string> CallRecord::Sequence(std::initializer_list<std::string_view> names) const {
  std::vector<std::string> sequence;
  for (const Call& call : calls_) {
    if (std::find(names.begin(), names.end(), call.name) != names.end()) {
      sequence.push_back(call.name);
    }
  }
  return sequence;
}

std::function<bool(const Args&)> ArgsStartWith(Args prefix) {
  return [prefix = std::move(prefix)](const Args& args) {
    // The size is compared first because std::equal reads as many arguments as the prefix holds.
    // Values match only when they are of the same kind, so the number 5 differs from the text "5".
    // An empty prefix matches any arguments.
    return args.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), args.begin());
  };
}

}  // namespace platform::sim
