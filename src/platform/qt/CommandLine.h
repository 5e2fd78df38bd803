// The command line of korvane: the program itself takes none, but a Linux
// program answers --help and --version, starts as usual when a session
// manager restarts it, and refuses what it does not know.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::qt {

struct CommandLineAnswer {
  std::optional<int> exitCode;  // nothing: start the program as usual
  std::string output;           // for standard output
  std::string error;            // for standard error
};

// The answer to the arguments that follow the program's name.
CommandLineAnswer AnswerArguments(const std::vector<std::string>& arguments);

}  // namespace platform::qt
