// Output files as POSIX file descriptors.
#pragma once

#include <cstddef>
#include <string>

#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"

namespace platform::qt {

class Files {
 public:
  Files(HandleCounter& counter, LastError& error) : error_(error), files_(counter) {}

  bool Query(const std::string& path, PathInfo& info);
  Handle CreateNew(const std::string& path);
  // Goes on after short writes until every byte is written or a call fails.
  bool Write(Handle file, const void* data, std::size_t size, std::size_t& written);
  bool Flush(Handle file);
  bool Close(Handle file);
  bool Replace(const std::string& replaced, const std::string& replacement);
  bool MoveNew(const std::string& from, const std::string& to);
  bool Delete(const std::string& path);

 private:
  class Descriptor {
   public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }
    // Closes now, with the system's result; the destructor then does nothing.
    bool Close();

   private:
    int fd_;
  };

  Descriptor* Find(Handle file);
  bool Failed();  // keeps errno's text; false

  LastError& error_;
  HandleTable<Descriptor> files_;
};

}  // namespace platform::qt
