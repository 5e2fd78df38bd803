// Program entry: answers the command line, reaches the window system and runs
// the program on it.
#include "app/Korvane.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  if (const std::optional<int> exitCode = platform::AnswerCommandLine(argc, argv)) return *exitCode;
  std::unique_ptr<platform::System> system = platform::CreateSystem();
  if (!system) return 1;
  return KorvaneMain(*system);
}
