#include "Files.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform::x11 {

Files::Descriptor::~Descriptor() { ::close(fd_); }

Handle Files::Create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_.SetFromErrno();
    return 0;
  }
  return files_.Add(std::make_unique<Descriptor>(fd));
}

bool Files::Write(Handle file, const void* data, std::size_t size, std::size_t& written) {
  written = 0;
  Descriptor* descriptor = files_.Find(file);
  if (!descriptor) {
    error_.Set(std::strerror(EBADF));
    return false;
  }
  const ssize_t result = ::write(descriptor->Fd(), data, size);
  if (result < 0) {
    error_.SetFromErrno();
    return false;
  }
  written = static_cast<std::size_t>(result);
  return true;
}

bool Files::Delete(const std::string& path) {
  if (::unlink(path.c_str()) == 0) return true;
  error_.SetFromErrno();
  return false;
}

}  // namespace platform::x11
