// Output files as POSIX file descriptors.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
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
  // the folder's owner's is followed, and a file of several names is never
  // rewritten in place, since anyone may have made the name that leads to
  // it (one of this user's gets a new file at that name; another user's is
  // refused). A file that a renamed one could not stand in for (see
  // PathKind) is one to rewrite in place.
  bool Query(const std::string& path, PathInfo& info);
  // Readable by this user alone until MoveNew or Replace gives it its
  // final mode, through its descriptor, just before it takes its place.
  // Where the file system can, the file has no name until then, so that a
  // program ended before leaves nothing; otherwise it has `path`.
  Handle CreateNew(const std::string& path);
  Handle OpenExisting(const std::string& path);
  // Where the file system cannot set room aside, nothing is reserved.
  bool Reserve(Handle file, std::size_t size);
  // Goes on after short writes until every byte is written or a call fails.
  bool Write(Handle file, const void* data, std::size_t size, std::size_t& written);
  bool SetEnd(Handle file);
  bool Flush(Handle file);
  // A new file stays open behind its handle until it is placed or deleted.
  bool Close(Handle file);
  // Both take only a new file of CreateNew's that has been closed, by the
  // path it was made for, and put it in the same folder. The folder is the
  // one that was opened then, whatever its path has come to name since.
  bool Replace(const std::string& replaced, const std::string& replacement);
  bool MoveNew(const std::string& from, const std::string& to);
  // Removes a new file of CreateNew's that has not taken its place; no
  // other file, so that a save never removes one it did not make.
  bool Delete(const std::string& path);

 private:
  class Descriptor {
   public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Fd() const { return fd_; }
    // The descriptor, which the caller owns from now on.
    int Release();
    // The system's result; the destructor then does nothing.
    bool Close();

   private:
    int fd_;
  };

  // A file of CreateNew's, from its creation until it has taken its place
  // or is deleted.
  struct NewFile {
    NewFile(std::string path, int folder, int file, bool named)
        : path(std::move(path)), folder(folder), file(file), named(named) {}
    std::string path;   // as CreateNew was given it
    Descriptor folder;  // O_PATH, for the names in it
    Descriptor file;
    bool named;  // false: made without a name
  };

  int FdOf(Handle file);  // -1, with the reason set, for no open file
  bool Failed();          // keeps errno's text; false
  bool FollowedHere(const std::string& link, const struct stat& status);
  // The closed new file made for `path`, where `other` is in its folder;
  // nullptr, with the reason set, when there is none.
  NewFile* ClosedNew(const std::string& path, const std::string& other);
  void Forget(const NewFile* file);
  // Gives the file `mode` and puts it at `target` in its folder (`replace`:
  // over what stands there).
  bool Place(NewFile& file, mode_t mode, const std::string& target, bool replace);

  LastError& error_;
  // What a program creating a file gets: 0666 less the umask.
  mode_t newFileMode_;
  HandleTable<Descriptor> files_;
  HandleTable<NewFile> newFiles_;
  // New files whose handle was closed.
  std::vector<std::unique_ptr<NewFile>> closed_;
};

}  // namespace platform::qt
