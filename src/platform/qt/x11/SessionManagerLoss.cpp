#include "platform/qt/x11/SessionManagerLoss.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::qt::x11 {
namespace {

// Qt goes on watching the connection's socket, which once broken reads as
// ended for ever and would keep the event loop busy. A descriptor that never
// becomes readable takes the socket's number: nothing more is read from the
// manager, a write to it fails and marks the connection broken, and libICE
// closes it with the connection when Qt closes that at exit.
void EndSessionManagement(IceConn connection) {
  const int socket = IceConnectionNumber(connection);
  const int quiet = ::eventfd(0, EFD_CLOEXEC);
  if (socket < 0 || quiet < 0) return;
  ::dup3(quiet, socket, O_CLOEXEC);
  ::close(quiet);
}

// libICE's and libSM's own handlers of an error the manager reports, of
// ICE or of XSMP, end the process when the error is fatal to the connection
// or to its protocol; XSMP is the connection's one protocol, so either ends
// the session management.
void IceErrorFromManager(IceConn connection, Bool, int, unsigned long, int, int severity,
                         IcePointer) {
  if (severity != IceCanContinue) EndSessionManagement(connection);
}

void XsmpErrorFromManager(SmcConn connection, Bool, int, unsigned long, int, int severity,
                          SmPointer) {
  if (severity != IceCanContinue) EndSessionManagement(SmcGetIceConnection(connection));
}

}  // namespace

void SurviveSessionManagerLoss() {
  IceSetIOErrorHandler(EndSessionManagement);
  IceSetErrorHandler(IceErrorFromManager);
  SmcSetErrorHandler(XsmpErrorFromManager);
  // libICE writes to the socket with write(2): a manager gone between its
  // message and the answer would end the program with SIGPIPE. Ignored, the
  // write fails and the connection counts as broken. The program writes to
  // no other pipe or socket that way; its files are never pipes.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

}  // namespace platform::qt::x11
