#include "jpeg/FileWriting.h"

#include "app/SysUtils.h"
#include "app/SystemAccess.h"

namespace {

class CreatedFile {
 public:
  CreatedFile(platform::System& system, const std::string& path)
      : system_(system), handle_(system.CreateFile(path)) {
    if (handle_ == 0) throw EFCreateError("Cannot create file " + path);
  }
  ~CreatedFile() { Close(); }
  CreatedFile(const CreatedFile&) = delete;
  CreatedFile& operator=(const CreatedFile&) = delete;

  platform::Handle Handle() const { return handle_; }
  void Close() {
    if (handle_ == 0) return;
    system_.CloseHandle(handle_);
    handle_ = 0;
  }

 private:
  platform::System& system_;
  platform::Handle handle_;
};

}  // namespace

void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  platform::System& system = TheSystem();
  CreatedFile file(system, path);
  std::size_t written = 0;
  const bool wrote = system.WriteFile(file.Handle(), data, size, written);
  if (wrote && written == size) return;

  // Read the reason before closing and deleting can replace it.
  const std::string reason = SystemErrorOr(system.LastErrorText(), "not all bytes were written");
  file.Close();
  system.DeleteFile(path);
  throw EWriteError("Cannot write file " + path + ": " + reason);
}
