// Files: real ones, with scripted failures on top.
#include "platform/sim/SimSystem.h"

namespace platform::sim {

namespace {

// The words that GetFileAttributes puts in the call record. The empty string at the end covers a
// value outside the listed kinds.
std::string KindName(platform::PathKind kind) {
  switch (kind) {
    case platform::PathKind::None:
      return "none";
    case platform::PathKind::File:
      return "file";
    case platform::PathKind::InPlaceFile:
      return "in-place file";
    case platform::PathKind::ReadOnlyFile:
      return "read-only file";
    case platform::PathKind::Other:
      return "other";
  }
  return "";
}

}  // namespace

bool SimSystem::GetFileAttributes(const std::string& path, platform::PathInfo& info) {
  const std::size_t call = record_.Begin("GetFileAttributes", {path});
  bool done = false;
  // Failing sets the error text itself, so SetError below is only for a real failure. A scripted
  // one skips the query and leaves info as the caller passed it.
  if (!Failing(call)) {
    std::string error;
    done = files_.Query(path, info, error);
    if (!done) SetError(error);
  }
  // Kind and target are joined by a space even when the target is empty, so a plain file without
  // one is recorded as "file " with the space at the end. A failure records an empty string.
  record_.End(call, done ? KindName(info.kind) + " " + info.target : std::string());
  return done;
}

Handle SimSystem::CreateFile(const std::string& path) {
  const std::size_t call = record_.Begin("CreateFile", {path});
  // Zero stands for failure, scripted or real, and is also what the record then shows as the
  // result.
  Handle file = 0;
  if (!Failing(call)) {
    std::string error;
    file = files_.CreateNew(path, error);
    if (file == 0) SetError(error);
  }
  record_.End(call, std::int64_t{file});
  return file;
}

Handle SimSystem::OpenFile(const std::string& path) {
  const std::size_t call = record_.Begin("OpenFile", {path});
  Handle file = 0;
  if (!Failing(call)) {
    std::string error;
    file = files_.OpenExisting(path, error);
    if (file == 0) SetError(error);
  }
  record_.End(call, std::int64_t{file});
  return file;
}

// The size goes only into the record. The call can still return false, for a handle that is not
// open or a scripted failure.
bool SimSystem::ReserveFileSpace(Handle file, std::size_t size) {
  // The sim's disk is never full but where a test says so.
  return OpenFileCall("ReserveFileSpace", {file, static_cast<std::int64_t>(size)}, file,
                      [](std::string&) { return true; });
}

bool SimSystem::SetEndOfFile(Handle file) {
  return OpenFileCall("SetEndOfFile", {file}, file,
                      [&](std::string& error) { return files_.SetEnd(file, error); });
}

bool SimSystem::WriteFile(Handle file, const void* data, std::size_t size, std::size_t& written) {
  // Begin comes first because the scripted failure is looked up by the recorded arguments. Strike
  // is used here instead of Failing, since its text is needed after the partial write.
  const std::size_t call = record_.Begin("WriteFile", {file, static_cast<std::int64_t>(size)});
  // A scripted failure writes half the bytes first, as a full disk would.
  const std::optional<std::string> scripted =
      files_.IsOpen(file) ? failures_.Strike("WriteFile", record_[call].args) : std::nullopt;
  std::string error;
  // With a scripted failure, 10 bytes give a limit of 5 and 1 byte gives 0; without one there is
  // no limit.
  const std::optional<std::size_t> limit =
      scripted ? std::optional<std::size_t>(size / 2) : std::nullopt;
  // Write stands before the && so that the partial write happens even when the call is bound to
  // return false.
  const bool done = files_.Write(file, data, size, limit, written, error) && !scripted;
  if (!done) SetError(scripted ? *scripted : error);
  // The record gets the byte count and not the success, so a nonzero result does not prove that
  // the write succeeded.
  record_.End(call, static_cast<std::int64_t>(written));
  return done;
}

bool SimSystem::FlushFileBuffers(Handle file) {
  return OpenFileCall("FlushFileBuffers", {file}, file,
                      [&](std::string& error) { return files_.Flush(file, error); });
}

bool SimSystem::CloseHandle(Handle file) {
  const std::size_t call = record_.Begin("CloseHandle", {file});
  std::string error;
  bool done = false;
  if (!files_.IsOpen(file)) {
    Misuse("CloseHandle of something that is no open file");
  } else {
    // A scripted failure closes the file all the same, as the system does.
    const bool failing = Failing(call);
    // Close must stay on the left of the &&: with the operands swapped, a scripted failure would
    // leave the file open.
    done = files_.Close(file, error) && !failing;
    // After a scripted failure the test's text is already set, and setting error here would
    // overwrite it.
    if (!done && !failing) SetError(error);
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

bool SimSystem::ReplaceFile(const std::string& replaced, const std::string& replacement) {
  return FileCall("ReplaceFile", {replaced, replacement},
                  [&](std::string& error) { return files_.Replace(replaced, replacement, error); });
}

bool SimSystem::MoveFileEx(const std::string& from, const std::string& to) {
  return FileCall("MoveFileEx", {from, to},
                  [&](std::string& error) { return files_.MoveNew(from, to, error); });
}

bool SimSystem::DeleteFile(const std::string& path) {
  return FileCall("DeleteFile", {path},
                  [&](std::string& error) { return files_.Remove(path, error); });
}

// Wraps a call on an open file: records it, checks the handle, then runs the action unless a
// failure is scripted. A handle that is not open is noted as a misuse and returns false without
// consulting the scripted failures or changing the error text.
bool SimSystem::OpenFileCall(const std::string& name, Args args, Handle file,
                             const std::function<bool(std::string& error)>& action) {
  const std::size_t call = record_.Begin(name, std::move(args));
  bool done = false;
  if (!files_.IsOpen(file)) {
    Misuse(name + " of something that is no open file");
  } else if (!Failing(call)) {
    std::string error;
    done = action(error);
    if (!done) SetError(error);
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

// The counterpart for calls that take paths, so there is no handle to check. The action runs
// before this returns, which is why callers may capture their parameters by reference.
bool SimSystem::FileCall(const std::string& name, Args args,
                         const std::function<bool(std::string& error)>& action) {
  const std::size_t call = record_.Begin(name, std::move(args));
  bool done = false;
  if (!Failing(call)) {
    std::string error;
    done = action(error);
    if (!done) SetError(error);
  }
  record_.End(call, done ? 1 : 0);
  return done;
}

}  // namespace platform::sim
