/*
 * Makes an anonymous file, sizes, seals and maps it, and ties descriptor and mapping to one
 * object's life.
 */
#include "platform/qt/wayland/SharedPixels.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::qt::wayland {

std::unique_ptr<SharedPixels> SharedPixels::Allocate(std::size_t size) {
  if (size == 0) return nullptr;
  const int fd = ::memfd_create("korvane-screen", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return nullptr;
  void* data = MAP_FAILED;
  // A new memfd is empty, so it gets its size before it is sealed and mapped; `data` stays
  // MAP_FAILED when either step fails.
  if (::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
      ::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK) == 0)
    data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<SharedPixels>(
      new SharedPixels(fd, static_cast<std::uint8_t*>(data), size));
}

SharedPixels::~SharedPixels() {
  ::munmap(data_, size_);
  ::close(fd_);
}

}  // namespace platform::qt::wayland
