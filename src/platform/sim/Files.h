// Real files on the machine's own file system, opened through the C library,
// so that writing a picture can meet the failures real files have.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "platform/sim/Handles.h"

namespace sim {

class Files {
 public:
  explicit Files(Handles& handles) : handles_(handles) {}
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Creates or empties the file; 0 with the C library's text when it cannot.
  platform::Handle Create(const std::string& path, std::string& error);
  // Writes at most `limit` of the bytes (all when none); false with the C
  // library's text when fewer than `size` were written.
  bool Write(platform::Handle file, const void* data, std::size_t size,
             std::optional<std::size_t> limit, std::size_t& written, std::string& error);
  bool Close(platform::Handle file);  // false when the handle is no open file
  bool Remove(const std::string& path, std::string& error);
  bool IsOpen(platform::Handle file) const { return open_.count(file) != 0; }
  std::size_t LiveFiles() const { return open_.size(); }

 private:
  Handles& handles_;
  std::map<platform::Handle, std::FILE*> open_;
};

}  // namespace sim
