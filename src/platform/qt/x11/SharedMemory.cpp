#include "platform/qt/x11/SharedMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {

std::unique_ptr<SharedMemory> SharedMemory::Allocate(xcb_connection_t* connection,
                                                     std::size_t size) {
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) return nullptr;
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return nullptr;
  }
  const xcb_shm_seg_t segment = xcb_generate_id(connection);
  XcbReply<xcb_generic_error_t> failure(xcb_request_check(
      connection, xcb_shm_attach_checked(connection, segment, static_cast<std::uint32_t>(id), 0)));
  // Once both sides are attached the segment can be marked for removal: it
  // goes when the last of them detaches, also if the program dies.
  shmctl(id, IPC_RMID, nullptr);
  if (failure) {
    shmdt(address);
    return nullptr;
  }
  return std::make_unique<SharedMemory>(connection, segment, address);
}

SharedMemory::~SharedMemory() {
  xcb_shm_detach(connection_, segment_);
  xcb_flush(connection_);
  shmdt(address_);
}

}  // namespace platform::qt::x11
