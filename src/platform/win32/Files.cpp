// The output file.
#include "Win32System.h"

namespace win32 {

platform::Handle Win32System::CreateFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    NoteFailure();
    return 0;
  }
  return ToHandle(file);
}

bool Win32System::WriteFile(platform::Handle file, const void* data, std::size_t size,
                            std::size_t& written) {
  DWORD count = 0;
  const BOOL done =
      ::WriteFile(FromHandle<HANDLE>(file), data, static_cast<DWORD>(size), &count, nullptr);
  written = count;
  if (done) return true;
  NoteFailure();
  return false;
}

void Win32System::CloseHandle(platform::Handle file) { ::CloseHandle(FromHandle<HANDLE>(file)); }

bool Win32System::DeleteFile(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  NoteFailure();
  return false;
}

}  // namespace win32
