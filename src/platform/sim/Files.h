// Real files on the machine's own file system, opened through the C library,
// so that writing a picture can meet the failures real files have.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sim/Handles.h"

namespace platform::sim {

// Each operation gives the C library's text for a failure in `error`.
class Files {
 public:
  explicit Files(Handles& handles) : handles_(handles) {}
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  bool Query(const std::string& path, platform::PathInfo& info, std::string& error);
  // A new file only; 0 when anything stands at the path.
  platform::Handle CreateNew(const std::string& path, std::string& error);
  // An existing regular file, at its start; 0 when there is none.
  platform::Handle OpenExisting(const std::string& path, std::string& error);
  // Writes at most `limit` of the bytes (all when none); false when fewer
  // than `size` were written.
  bool Write(platform::Handle file, const void* data, std::size_t size,
             std::optional<std::size_t> limit, std::size_t& written, std::string& error);
  bool Flush(platform::Handle file, std::string& error);
  // Cuts the file where its last write ended.
  bool SetEnd(platform::Handle file, std::string& error);
  // False when the handle is no open file or the C library reports a failure.
  bool Close(platform::Handle file, std::string& error);
  bool Replace(const std::string& replaced, const std::string& replacement, std::string& error);
  bool MoveNew(const std::string& from, const std::string& to, std::string& error);
  // Fails for a file that is open here, as the system's own does for a file
  // that a program holds.
  bool Remove(const std::string& path, std::string& error);
  bool IsOpen(platform::Handle file) const { return open_.count(file) != 0; }
  std::size_t LiveFiles() const { return open_.size(); }

 private:
  struct OpenFile {
    std::FILE* stream;
    std::string path;
  };

  // The open file, or nullptr with the C library's text for a bad handle.
  const OpenFile* Find(platform::Handle file, std::string& error) const;
  std::FILE* FindStream(platform::Handle file, std::string& error) const;
  platform::Handle Add(std::FILE* stream, const std::string& path);

  Handles& handles_;
  std::map<platform::Handle, OpenFile> open_;
};

}  // namespace platform::sim
