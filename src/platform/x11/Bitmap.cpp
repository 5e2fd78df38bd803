#include "Bitmap.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <new>

#include "XcbReply.h"

namespace platform::x11 {
namespace {

class HeapMemory : public PixelMemory {
 public:
  explicit HeapMemory(std::unique_ptr<std::uint8_t[]> data) : data_(std::move(data)) {}
  std::uint8_t* Data() override { return data_.get(); }

 private:
  std::unique_ptr<std::uint8_t[]> data_;
};

class SharedMemory : public PixelMemory {
 public:
  SharedMemory(xcb_connection_t* connection, xcb_shm_seg_t segment, void* address)
      : connection_(connection), segment_(segment), address_(address) {}
  ~SharedMemory() override {
    xcb_shm_detach(connection_, segment_);
    xcb_flush(connection_);
    shmdt(address_);
  }
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  std::uint8_t* Data() override { return static_cast<std::uint8_t*>(address_); }
  xcb_shm_seg_t Segment() const override { return segment_; }

 private:
  xcb_connection_t* connection_;
  xcb_shm_seg_t segment_;
  void* address_;
};

}  // namespace

std::unique_ptr<PixelMemory> AllocateHeapMemory(std::size_t size) {
  std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[size]);
  if (!data) return nullptr;
  return std::make_unique<HeapMemory>(std::move(data));
}

std::unique_ptr<PixelMemory> AllocateSharedMemory(xcb_connection_t* connection, std::size_t size) {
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

}  // namespace platform::x11
