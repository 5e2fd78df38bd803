// korvane-shot OUT.jpg: one capture of the primary screen saved to OUT.jpg,
// through the tray program's own picture, JPEG image and system, as a
// process of its own so that it can be timed beside other screenshot tools.
#include <cstdio>

#include "Capture.h"
#include "app/SysUtils.h"
#include "app/SystemAccess.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvane-shot OUT.jpg\n");
    return 2;
  }
  std::unique_ptr<platform::System> system = platform::CreateSystem();
  if (!system) return 1;
  SystemInstallation installation(*system);
  try {
    CaptureToFile(argv[1]);
  } catch (const Exception& error) {
    std::fprintf(stderr, "korvane-shot: %s\n", error.Message().c_str());
    return 1;
  }
  return 0;
}
