// Calls that a test has told to fail, with the system's text for the failure.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace sim {

// How often a scripted failure strikes.
enum class Times { Once, Always };

class Failures {
 public:
  // The names of the calls that can be made to fail.
  static bool CanFail(const std::string& call);

  // `call` fails `times` after `succeedFirst` calls of it have succeeded.
  void Add(const std::string& call, std::string errorText, Times times, int succeedFirst);
  // Counts one call of that name; its failure text when it is to fail.
  std::optional<std::string> Strike(const std::string& call);

 private:
  struct Failure {
    std::string errorText;
    Times times = Times::Once;
    int succeedFirst = 0;
  };
  std::map<std::string, Failure> failures_;
};

}  // namespace sim
