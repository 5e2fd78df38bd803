// Calls that a test has told to fail, with the system's text for the failure.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/CallRecord.h"

namespace platform::sim {

// How often a scripted failure strikes.
enum class Times { Once, Always };

class Failures {
 public:
  // The names of the calls that can be made to fail.
  static bool CanFail(const std::string& call);

  // Calls of that name whose arguments pass `when` (all, when empty) fail
  // `times` after `succeedFirst` of them have succeeded.
  void Add(const std::string& call, std::function<bool(const Args&)> when, std::string errorText,
           Times times, int succeedFirst);
  // Counts one call; its failure text when it is to fail.
  std::optional<std::string> Strike(const std::string& call, const Args& args);

 private:
  struct Failure {
    std::string call;
    std::function<bool(const Args&)> when;
    std::string errorText;
    Times times = Times::Once;
    int succeedFirst = 0;
  };
  std::vector<Failure> failures_;
};

}  // namespace platform::sim
