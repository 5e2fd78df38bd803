// Program entry: reaches the window system and runs the program on it.
#include "app/Korvane.h"
#include "platform/Platform.h"

int main() {
  std::unique_ptr<platform::System> system = platform::CreateSystem();
  if (!system) return 1;
  return KorvaneMain(*system);
}
