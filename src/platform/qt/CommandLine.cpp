#include "platform/qt/CommandLine.h"

#include <cstdio>

#include "platform/Platform.h"

namespace platform::qt {
namespace {

constexpr int kExitUsage = 2;

constexpr char kHelp[] =
    "Usage: korvane [--help | --version]\n"
    "\n"
    "Sits in the notification area and saves a picture of the screen as a JPEG\n"
    "file. Super+S or a left click on the tray icon captures the primary monitor;\n"
    "a save dialog then proposes the desktop folder and the name\n"
    "\"Screenshot <short date>.jpg\". A right click on the icon offers About and Exit.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "A session manager restarts it as 'korvane -session <id>'; the id is ignored.\n";

CommandLineAnswer Refuse(const std::string& what, const std::string& argument) {
  return {kExitUsage, "", "korvane: " + what + " '" + argument + "'; try 'korvane --help'\n"};
}

}  // namespace

CommandLineAnswer AnswerArguments(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return {};
  const std::string& first = arguments.front();
  if (first == "--help") return {0, kHelp, ""};
  if (first == "--version") return {0, "korvane " KORVANE_VERSION "\n", ""};
  // The restart command Qt registers with the session manager names the
  // session; the program keeps nothing to restore, so it starts as usual.
  if (first == "-session") {
    if (arguments.size() < 2) return Refuse("missing session id after", first);
    if (arguments.size() > 2) return Refuse("unexpected argument", arguments[2]);
    return {};
  }
  if (first.size() > 1 && first.front() == '-') return Refuse("unknown option", first);
  return Refuse("unexpected argument", first);
}

}  // namespace platform::qt

std::optional<int> platform::AnswerCommandLine(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const qt::CommandLineAnswer answer = qt::AnswerArguments(arguments);
  std::fputs(answer.output.c_str(), stdout);
  std::fputs(answer.error.c_str(), stderr);
  return answer.exitCode;
}
