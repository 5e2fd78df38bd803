// Files: real ones, with scripted failures on top.
#include "platform/sim/SimSystem.h"

namespace sim {

using platform::Handle;

Handle SimSystem::CreateFile(const std::string& path) {
  // The entry must be begun first, because Failing reads the call's name and arguments from it. A
  // scripted failure then skips the creation and leaves 0 as the result.
  const std::size_t call = record_.Begin("CreateFile", {path});
  Handle file = 0;
  if (!Failing(call)) {
    std::string error;
    file = files_.Create(path, error);
    if (file == 0) SetError(error);
  }
  record_.End(call, std::int64_t{file});
  return file;
}

// Scripted failures are looked up only for an open file, so a write to a wrong handle does not use
// one up.
bool SimSystem::WriteFile(Handle file, const void* data, std::size_t size, std::size_t& written) {
  const std::size_t call = record_.Begin("WriteFile", {file, static_cast<std::int64_t>(size)});
  // A scripted failure writes half the bytes first, as a full disk would.
  const std::optional<std::string> scripted =
      files_.IsOpen(file) ? failures_.Strike("WriteFile", record_[call].args) : std::nullopt;
  std::string error;
  // Half is rounded down: a failing write of 5 bytes has a limit of 2.
  const std::optional<std::size_t> limit =
      scripted ? std::optional<std::size_t>(size / 2) : std::nullopt;
  // The write stands before the test for a scripted failure so that the partial data is written
  // even though the call fails.
  const bool done = files_.Write(file, data, size, limit, written, error) && !scripted;
  if (!done) SetError(scripted ? *scripted : error);
  // The record gets the number of bytes written, not the success that the caller sees.
  record_.End(call, static_cast<std::int64_t>(written));
  return done;
}

void SimSystem::CloseHandle(Handle file) {
  record_.Add("CloseHandle", {file});
  if (!files_.Close(file)) Misuse("CloseHandle of something that is no open file");
}

bool SimSystem::DeleteFile(const std::string& path) {
  const std::size_t call = record_.Begin("DeleteFile", {path});
  bool done = false;
  if (!Failing(call)) {
    std::string error;
    done = files_.Remove(path, error);
    if (!done) SetError(error);
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

}  // namespace sim
