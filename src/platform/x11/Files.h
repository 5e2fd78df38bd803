// Output files as POSIX file descriptors.
#pragma once

#include <cstddef>
#include <string>

#include "HandleTable.h"
#include "LastError.h"

namespace platform::x11 {

class Files {
 public:
  Files(HandleCounter& counter, LastError& error) : error_(error), files_(counter) {}

  Handle Create(const std::string& path);
  // One write call; a short write reports what it managed in `written`.
  bool Write(Handle file, const void* data, std::size_t size, std::size_t& written);
  void Close(Handle file) { files_.Remove(file); }
  bool Delete(const std::string& path);

 private:
  class Descriptor {
   public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }

   private:
    int fd_;
  };

  LastError& error_;
  HandleTable<Descriptor> files_;
};

}  // namespace platform::x11
