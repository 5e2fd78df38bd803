// The program itself: start-up, the message loop and shutdown, on the given
// window system. Returns the process's exit code.
#pragma once

#include "platform/Platform.h"

int KorvaneMain(platform::System& system);
