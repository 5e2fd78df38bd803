#include "platform/qt/x11/SessionManagerLoss.h"

#include <X11/ICE/ICElib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::qt::x11 {
namespace {

// libICE reads and writes no more on a connection once it has broken, but
// Qt goes on watching its socket, which reads as ended for ever after and
// would keep the event loop busy. A descriptor that never becomes readable
// takes the socket's number; libICE closes it with the connection when Qt
// closes that at exit.
void EndSessionManagement(IceConn connection) {
  const int socket = IceConnectionNumber(connection);
  const int quiet = ::eventfd(0, EFD_CLOEXEC);
  if (socket < 0 || quiet < 0) return;
  ::dup3(quiet, socket, O_CLOEXEC);
  ::close(quiet);
}

// libICE's own handler of an error the manager reports ends the process
// when the error is fatal to the connection or to its protocol; XSMP is the
// connection's one protocol, so either ends the session management.
void ErrorFromSessionManager(IceConn connection, Bool, int, unsigned long, int, int severity,
                             IcePointer) {
  if (severity != IceCanContinue) EndSessionManagement(connection);
}

}  // namespace

void SurviveSessionManagerLoss() {
  IceSetIOErrorHandler(EndSessionManagement);
  IceSetErrorHandler(ErrorFromSessionManager);
  // libICE writes to the socket with write(2): a manager gone between its
  // message and the answer would end the program with SIGPIPE. Ignored, the
  // write fails and the connection counts as broken. The program writes to
  // no other pipe or socket that way; its files are never pipes.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform::qt::x11
