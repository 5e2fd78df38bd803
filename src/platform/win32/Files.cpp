// The output file: written beside the target, then put in its place, or
// rewritten in place where its folder takes no new file or other names lead
// to it.
#include <cstring>
#include <vector>

#include "platform/win32/Win32System.h"

namespace platform::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The path a symbolic link leads to, links followed to the end; fails, with
// the system's error, when the link leads nowhere.
bool FinalPathOf(const std::string& link, std::string& target) {
  // No access asked for: the handle only names the file, so a device or a
  // pipe at the end of the link is not opened for reading or writing.
  KernelHandle file(CreateFileA(link.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return false;
  }
  // Any path the system opens, behind the \\?\ the system puts first.
  char buffer[kLongestPathBytes + 8] = "";
  const DWORD length = GetFinalPathNameByHandleA(file.get(), buffer, sizeof buffer,
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0) return false;
  if (length >= sizeof buffer) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  target.assign(buffer, length);
  // The system names the file in its long form, \\?\C:\..., which the
  // ordinary calls take as well; the plain form reads better in a message.
  if (target.rfind("\\\\?\\", 0) == 0 && target.rfind("\\\\?\\UNC\\", 0) != 0) target.erase(0, 4);
  return true;
}

// Whether each name in a path that does not exist yet fits its volume; Wine
// reports a name too long as one that is not there.
bool NamesFitTheVolume(const std::string& path) {
  char root[MAX_PATH + 1] = "";
  DWORD longest = 0;
  if (!GetVolumePathNameA(path.c_str(), root, sizeof root) ||
      !GetVolumeInformationA(root, nullptr, 0, nullptr, &longest, nullptr, nullptr, 0)) {
    return true;  // the calls that use the path will say what is wrong with it
  }
  std::size_t start = std::strlen(root);
  while (start < path.size()) {
    std::size_t end = path.find_first_of("\\/", start);
    if (end == std::string::npos) end = path.size();
    // The volume counts a name's UTF-16 units, which in the UTF-8 code page
    // are fewer than its bytes.
    const int units = MultiByteToWideChar(CP_ACP, 0, path.data() + start,
                                          static_cast<int>(end - start), nullptr, 0);
    if (static_cast<DWORD>(units) > longest) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Whether other names lead to the file too: a new file renamed into its
// place would have this name alone, and the others would keep the old
// picture. A file whose names cannot be counted is replaced as one with a
// single name.
bool HasOtherNames(const std::string& path) {
  // Reading the attributes asks for no right to the contents, and no other
  // program's sharing of them stands in the way.
  KernelHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  return GetFileInformationByHandle(file.get(), &information) && information.nNumberOfLinks > 1;
}

// What a replaced file hands on to the file that takes its place. A
// read-only file is never replaced, and its other attributes come from how
// it is stored.
constexpr DWORD kHandedOn = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The new file was made hidden; it takes the attributes of the file it
// replaces, or none.
bool TakeAttributes(const std::string& path, DWORD attributes) {
  attributes &= kHandedOn;
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesA(path.c_str(), attributes) != 0;
}

// The file's access list, as a self-relative security descriptor.
bool ReadAccessList(const std::string& path, std::vector<BYTE>& descriptor) {
  DWORD needed = 0;
  while (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(),
                           static_cast<DWORD>(descriptor.size()), &needed)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    descriptor.resize(needed);
  }
  descriptor.resize(GetSecurityDescriptorLength(descriptor.data()));
  return true;
}

// The replaced file's access list goes to the new file where the two
// differ, so that rights set on the file itself stay with it. A list that
// already matches is left alone: Wine makes the list from the Unix mode and
// maps a list it is given back coarsely (the owner's rights go to the group
// too, reading brings executing), so setting it again would widen the mode.
bool CarryAccessList(const std::string& from, const std::string& to) {
  std::vector<BYTE> carried;
  std::vector<BYTE> present;
  if (!ReadAccessList(from, carried) || !ReadAccessList(to, present)) return false;
  return carried == present ||
         SetFileSecurityA(to.c_str(), DACL_SECURITY_INFORMATION, carried.data()) != 0;
}

}  // namespace

bool Win32System::GetFileAttributes(const std::string& path, platform::PathInfo& info) {
  // The folder's own entry, which a link shows even where it leads nowhere
  // (Wine hides a dangling POSIX link from the calls that take a path).
  WIN32_FIND_DATAA entry{};
  HANDLE search = FindFirstFileA(path.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) {
    if (!IsMissing(GetLastError()) || !NamesFitTheVolume(path)) {
      NoteFailure();
      return false;
    }
    info = platform::PathInfo{platform::PathKind::None, path};
    return true;
  }
  FindClose(search);
  std::string target = path;
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (!FinalPathOf(path, target)) {
      NoteFailure();
      return false;
    }
  } else if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // Wine shows a Unix symbolic link as the file it leads to, with no
    // reparse point, but names the file it opens by where the link leads. A
    // file system that cannot name its open files keeps the path as given.
    std::string opened;
    if (FinalPathOf(path, opened)) target = opened;
  }
  // The file itself, links followed; failing for an entry that leads nowhere.
  const DWORD attributes = GetFileAttributesA(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    NoteFailure();
    return false;
  }
  platform::PathKind kind = platform::PathKind::File;
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))
    kind = platform::PathKind::Other;
  else if (attributes & FILE_ATTRIBUTE_READONLY)
    kind = platform::PathKind::ReadOnlyFile;
  else if (HasOtherNames(target))
    kind = platform::PathKind::InPlaceFile;
  info = platform::PathInfo{kind, target};
  return true;
}

platform::Handle Win32System::CreateFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    NoteFailure();
    return 0;
  }
  return ToHandle(file);
}

platform::Handle Win32System::OpenFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    NoteFailure();
    return 0;
  }
  return ToHandle(file);
}

bool Win32System::ReserveFileSpace(platform::Handle file, std::size_t size) {
  // An allocation below the file's length would cut the file; up to its
  // length the room is the file's already.
  LARGE_INTEGER length{};
  if (!GetFileSizeEx(FromHandle<HANDLE>(file), &length)) {
    NoteFailure();
    return false;
  }
  if (static_cast<LONGLONG>(size) <= length.QuadPart) return true;
  FILE_ALLOCATION_INFO allocation{};
  allocation.AllocationSize.QuadPart = static_cast<LONGLONG>(size);
  if (SetFileInformationByHandle(FromHandle<HANDLE>(file), FileAllocationInfo, &allocation,
                                 sizeof allocation)) {
    return true;
  }
  switch (GetLastError()) {
    // File systems that set no room aside, and systems without the call
    // (Wine); the write finds what there is.
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return true;
    default:
      NoteFailure();
      return false;
  }
}

bool Win32System::SetEndOfFile(platform::Handle file) {
  if (::SetEndOfFile(FromHandle<HANDLE>(file))) return true;
  NoteFailure();
  return false;
}

bool Win32System::WriteFile(platform::Handle file, const void* data, std::size_t size,
                            std::size_t& written) {
  written = 0;
  const auto* bytes = static_cast<const char*>(data);
  while (written < size) {
    DWORD count = 0;
    if (!::WriteFile(FromHandle<HANDLE>(file), bytes + written, static_cast<DWORD>(size - written),
                     &count, nullptr)) {
      NoteFailure();
      return false;
    }
    if (count == 0) {
      SetLastError(ERROR_HANDLE_DISK_FULL);
      NoteFailure();
      return false;
    }
    written += count;
  }
  return true;
}

bool Win32System::FlushFileBuffers(platform::Handle file) {
  if (::FlushFileBuffers(FromHandle<HANDLE>(file))) return true;
  NoteFailure();
  return false;
}

bool Win32System::CloseHandle(platform::Handle file) {
  if (::CloseHandle(FromHandle<HANDLE>(file))) return true;
  NoteFailure();
  return false;
}

bool Win32System::ReplaceFile(const std::string& replaced, const std::string& replacement) {
  // The old file's attributes and access list go over to the new file first,
  // so that the replace itself is one rename and the path holds the old file
  // or the new one at every moment. ReplaceFileA does not promise that: Wine
  // moves the old file aside and the new one in after it.
  const DWORD attributes = GetFileAttributesA(replaced.c_str());
  // A file that has gone meanwhile hands nothing on; the new one moves in.
  if (attributes == INVALID_FILE_ATTRIBUTES && IsMissing(GetLastError()))
    return MoveFileEx(replacement, replaced);
  if (attributes != INVALID_FILE_ATTRIBUTES && TakeAttributes(replacement, attributes) &&
      CarryAccessList(replaced, replacement) &&
      MoveFileExA(replacement.c_str(), replaced.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  NoteFailure();
  return false;
}

bool Win32System::MoveFileEx(const std::string& from, const std::string& to) {
  if (TakeAttributes(from, 0) && MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
    return true;
  NoteFailure();
  return false;
}

bool Win32System::DeleteFile(const std::string& path) {
  if (DeleteFileA(path.c_str())) return true;
  NoteFailure();
  return false;
}

}  // namespace platform::win32
