// Output files as POSIX file descriptors.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/qt/HandleTable.h"
#include "platform/qt/LastError.h"

namespace platform::qt {

class Files {
 public:
  Files(HandleCounter& counter, LastError& error);

  // Follows links as the kernel does where users share a folder: in a
  // sticky folder that everyone may write, only a link of this user's or of
  // the folder's owner's is followed. A file that a renamed one could not
  // stand in for (see PathKind) is one to rewrite in place.
  bool Query(const std::string& path, PathInfo& info);
  // Readable by this user alone until MoveNew or Replace gives it its
  // final mode, so that nobody reads a picture while it is written. Where
  // the file system can, the file has no name until Close links it at the
  // path; otherwise it is held locked while open, so that Delete leaves it.
  Handle CreateNew(const std::string& path);
  Handle OpenExisting(const std::string& path);
  // Where the file system cannot set room aside, nothing is reserved.
  bool Reserve(Handle file, std::size_t size);
  // Goes on after short writes until every byte is written or a call fails.
  bool Write(Handle file, const void* data, std::size_t size, std::size_t& written);
  bool SetEnd(Handle file);
  bool Flush(Handle file);
  bool Close(Handle file);
  bool Replace(const std::string& replaced, const std::string& replacement);
  bool MoveNew(const std::string& from, const std::string& to);
  // Fails with EBUSY for a file that another open one holds locked.
  bool Delete(const std::string& path);
  // fnmatch patterns in the last part only.
  std::vector<std::string> Find(const std::string& pattern);

 private:
  class Descriptor {
   public:
    // `name`: where a file that has none yet is linked when it is closed.
    Descriptor(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }
    // Links the file at its name if it has none, then closes it, with the
    // system's result; the destructor then does nothing.
    bool Close();

   private:
    int fd_;
    std::string name_;
  };

  Descriptor* Find(Handle file);
  bool Failed();  // keeps errno's text; false
  bool FollowedHere(const std::string& link, const struct stat& status);
  Handle Add(int fd, std::string name);

  LastError& error_;
  // What a program creating a file gets: 0666 less the umask.
  mode_t newFileMode_;
  HandleTable<Descriptor> files_;
};

}  // namespace platform::qt
