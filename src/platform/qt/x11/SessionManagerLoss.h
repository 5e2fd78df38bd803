// The X session manager's connection, which Qt opens and watches, breaking,
// or the manager reporting an error fatal to it: libICE's own handlers end
// the process then (exit(1)), also while a save dialog is open. With this
// the session management ends alone and the program goes on running as it
// would without a session manager.
#pragma once

namespace platform::qt::x11 {

// Takes the place of libICE's handler, and keeps a write to the broken
// connection from ending the program; before Qt connects.
void SurviveSessionManagerLoss();

}  // namespace platform::qt::x11
