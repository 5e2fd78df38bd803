// An X session manager for the tests, speaking XSMP through libSM. It
// listens on a local ICE socket and prints, one a line:
//   listening <value for SESSION_MANAGER>
//   registered <client id>
//   restart <argument>\t<argument>...   (the client's restart command)
//   done <1 when the client saved, 0 when it did not>
//   closed
// It reads its orders, one a line, from the FIFO named as its argument and
// sends them to the client that registered last:
//   checkpoint              SaveYourself Both without shutdown
//   shutdown both|global    SaveYourself of that type with shutdown
//   cancel                  ShutdownCancelled
//   die                     Die
//   drop                    the connection broken off, as by a session
//                           manager that ends
//   fatal ice|xsmp          an error of that protocol fatal to the
//                           connection, as a broken manager reports it
// Clients are let in without authentication: the test's home has no ICE
// authority file, and only the test's own programs know the socket.
#include <X11/ICE/ICEconn.h>
#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEproto.h>

// ICEmsg.h's macros fill in ICEproto.h's messages, so it comes after.
#include <X11/ICE/ICEmsg.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

SmsConn current = nullptr;
std::vector<IceConn> connections;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

Bool LetIn(char*) { return True; }

// libICE's own handler ends the process when a client goes away.
void IgnoreBrokenConnection(IceConn) {}

Status RegisterClient(SmsConn sms, SmPointer, char* previousId) {
  free(previousId);
  char* id = SmsGenerateClientID(sms);
  if (!id) return 0;
  SmsRegisterClientReply(sms, id);
  Say(std::string("registered ") + id);
  free(id);
  current = sms;
  // As session managers do with a new client: a first save, so that it
  // tells how it is restarted.
  SmsSaveYourself(sms, SmSaveLocal, False, SmInteractStyleNone, False);
  return 1;
}

void InteractRequest(SmsConn sms, SmPointer, int) { SmsInteract(sms); }
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn sms, SmPointer) { SmsSaveYourselfPhase2(sms); }
void SaveYourselfDone(SmsConn, SmPointer, Bool success) { Say(success ? "done 1" : "done 0"); }

void CloseConnection(SmsConn sms, SmPointer, int count, char** reasons) {
  SmFreeReasons(count, reasons);
  if (sms == current) current = nullptr;
  SmsCleanUp(sms);
  Say("closed");
}

void SetProperties(SmsConn, SmPointer, int count, SmProp** properties) {
  for (int i = 0; i < count; ++i) {
    SmProp* property = properties[i];
    if (std::strcmp(property->name, SmRestartCommand) == 0) {
      std::string line = "restart ";
      for (int v = 0; v < property->num_vals; ++v) {
        if (v > 0) line += '\t';
        line.append(static_cast<const char*>(property->vals[v].value), property->vals[v].length);
      }
      Say(line);
    }
    SmFreeProperty(property);
  }
  free(properties);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
  for (int i = 0; i < count; ++i) free(names[i]);
  free(names);
}

void GetProperties(SmsConn sms, SmPointer) { SmsReturnProperties(sms, 0, nullptr); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* callbacks, char**) {
  std::memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client.callback = RegisterClient;
  callbacks->interact_request.callback = InteractRequest;
  callbacks->interact_done.callback = InteractDone;
  callbacks->save_yourself_request.callback = SaveYourselfRequest;
  callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
  callbacks->save_yourself_done.callback = SaveYourselfDone;
  callbacks->close_connection.callback = CloseConnection;
  callbacks->set_properties.callback = SetProperties;
  callbacks->delete_properties.callback = DeleteProperties;
  callbacks->get_properties.callback = GetProperties;
  *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
          SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
          SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
          SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
  return 1;
}

void Obey(const std::string& order) {
  if (!current) {
    Say("no client for " + order);
    return;
  }
  if (order == "checkpoint")
    SmsSaveYourself(current, SmSaveBoth, False, SmInteractStyleNone, False);
  else if (order == "shutdown both")
    SmsSaveYourself(current, SmSaveBoth, True, SmInteractStyleAny, False);
  else if (order == "shutdown global")
    SmsSaveYourself(current, SmSaveGlobal, True, SmInteractStyleAny, False);
  else if (order == "cancel")
    SmsShutdownCancelled(current);
  else if (order == "die")
    SmsDie(current);
  else if (order == "drop") {
    // The client reads the connection's end; so does this manager, which
    // then closes it.
    ::shutdown(IceConnectionNumber(SmsGetIceConnection(current)), SHUT_RDWR);
    current = nullptr;
  } else if (order == "fatal ice" || order == "fatal xsmp") {
    IceConn connection = SmsGetIceConnection(current);
    // A message of a protocol carries the sender's own major opcode, which
    // for XSMP, the connection's one protocol but ICE's, is noted beside
    // the client's.
    const bool ice = order == "fatal ice";
    const int major = ice ? 0 : connection->process_msg_info[0].my_opcode;
    IceErrorHeader(connection, major, ice ? ICE_Ping : SM_SaveYourselfDone,
                   IceLastReceivedSequenceNumber(connection), IceFatalToConnection, IceBadState, 0);
    IceFlush(connection);
  } else
    Say("unknown order " + order);
}

void Accept(IceListenObj listener) {
  IceAcceptStatus status;
  IceConn connection = IceAcceptConnection(listener, &status);
  if (connection && status == IceAcceptSuccess) connections.push_back(connection);
}

// Reads the connection's messages; false once it has gone.
bool Serve(IceConn connection) {
  if (IceProcessMessages(connection, nullptr, nullptr) != IceProcessMessagesIOError) return true;
  IceSetShutdownNegotiation(connection, False);
  IceCloseConnection(connection);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s ORDERS-FIFO\n", argv[0]);
    return 2;
  }
  // Opened for writing too, the FIFO never reads as ended between orders.
  const int orders = open(argv[1], O_RDWR | O_NONBLOCK);
  if (orders < 0) {
    std::perror(argv[1]);
    return 1;
  }
  IceSetIOErrorHandler(IgnoreBrokenConnection);
  char error[256] = "";
  if (!SmsInitialize("korvane-tests", "1.0", NewClient, nullptr, LetIn, sizeof error, error)) {
    std::fprintf(stderr, "SmsInitialize: %s\n", error);
    return 1;
  }
  int listenerCount = 0;
  IceListenObj* listeners = nullptr;
  if (!IceListenForConnections(&listenerCount, &listeners, sizeof error, error)) {
    std::fprintf(stderr, "IceListenForConnections: %s\n", error);
    return 1;
  }
  std::vector<IceListenObj> local;
  for (int i = 0; i < listenerCount; ++i) {
    IceSetHostBasedAuthProc(listeners[i], LetIn);
    char* id = IceGetListenConnectionString(listeners[i]);
    if (std::strncmp(id, "local/", 6) == 0) local.push_back(listeners[i]);
    free(id);
  }
  if (local.empty()) {
    std::fprintf(stderr, "no local ICE socket\n");
    return 1;
  }
  char* address = IceComposeNetworkIdList(static_cast<int>(local.size()), local.data());
  Say(std::string("listening ") + address);
  free(address);

  std::string pending;
  for (;;) {
    std::vector<pollfd> watched{{orders, POLLIN, 0}};
    for (IceListenObj listener : local)
      watched.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
    for (IceConn connection : connections)
      watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[0].revents & POLLIN) {
      char buffer[256];
      const ssize_t got = read(orders, buffer, sizeof buffer);
      if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Obey(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
    for (std::size_t i = 0; i < local.size(); ++i)
      if (watched[1 + i].revents & POLLIN) Accept(local[i]);
    const std::size_t first = 1 + local.size();
    std::vector<IceConn> open;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      const bool ready = i + first < watched.size() && watched[i + first].revents;
      if (!ready || Serve(connections[i])) open.push_back(connections[i]);
    }
    connections = std::move(open);
  }
}
