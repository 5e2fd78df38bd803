// Output files as POSIX file descriptors.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"

namespace platform::qt {

class Files {
 public:
  Files(HandleCounter& counter, LastError& error);

  // Follows links as the kernel does where users share a folder: in a
  // sticky folder that everyone may write, only a link of this user's or of
  // the folder's owner's is followed.
  bool Query(const std::string& path, PathInfo& info);
  // Readable by this user alone until MoveNew or Replace gives it its
  // final mode, so that nobody reads a picture while it is written.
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
  bool FollowedHere(const std::string& link, const struct stat& status);

  LastError& error_;
  // What a program creating a file gets: 0666 less the umask.
  mode_t newFileMode_;
  HandleTable<Descriptor> files_;
};

}  // namespace platform::qt
