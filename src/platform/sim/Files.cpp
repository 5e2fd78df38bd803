#include "platform/sim/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace sim {

Files::~Files() {
  for (auto& [handle, file] : open_) std::fclose(file);
}

platform::Handle Files::Create(const std::string& path, std::string& error) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (file == nullptr) {
    error = std::strerror(errno);
    return 0;
  }
  const platform::Handle handle = handles_.Next();
  open_[handle] = file;
  return handle;
}

bool Files::Write(platform::Handle file, const void* data, std::size_t size,
                  std::optional<std::size_t> limit, std::size_t& written, std::string& error) {
  written = 0;
  auto found = open_.find(file);
  if (found == open_.end()) {
    error = std::strerror(EBADF);
    return false;
  }
  const std::size_t wanted = limit ? std::min(*limit, size) : size;
  errno = 0;
  written = std::fwrite(data, 1, wanted, found->second);
  const bool flushed = std::fflush(found->second) == 0;
  if (written == size && flushed) return true;
  if (errno != 0) error = std::strerror(errno);
  return false;
}

bool Files::Close(platform::Handle file) {
  auto found = open_.find(file);
  if (found == open_.end()) return false;
  std::fclose(found->second);
  open_.erase(found);
  return true;
}

bool Files::Remove(const std::string& path, std::string& error) {
  errno = 0;
  if (std::remove(path.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace sim
