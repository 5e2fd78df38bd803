// How the program's calls into libjpeg leave the library on a fatal error:
// the error manager's exit jumps back to the call, which then returns what
// went wrong. Only for plain C-style functions that hold no C++ object, which
// the jump would pass over undestroyed.
#pragma once

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

template <typename Outcome>
struct LibraryErrors {
  jpeg_error_mgr library;  // first, so that the library's pointer is ours too
  std::jmp_buf escape;
  Outcome failure;
};

template <typename Outcome>
[[noreturn]] void Abandon(j_common_ptr cinfo, Outcome failure) {
  auto* errors = reinterpret_cast<LibraryErrors<Outcome>*>(cinfo->err);
  errors->failure = failure;
  std::longjmp(errors->escape, 1);
}

// Warnings and traces are nobody's business: the program shows nothing.
inline void IgnoreMessage(j_common_ptr, int) {}
inline void IgnoreOutput(j_common_ptr) {}

// The library's error manager that exits through `exit`, which must abandon
// the call, and says nothing; `failure` stands until an exit says otherwise.
template <typename Outcome>
jpeg_error_mgr* QuietErrors(LibraryErrors<Outcome>& errors, void (*exit)(j_common_ptr),
                            Outcome failure) {
  jpeg_std_error(&errors.library);
  errors.library.error_exit = exit;
  errors.library.emit_message = IgnoreMessage;
  errors.library.output_message = IgnoreOutput;
  errors.failure = failure;
  return &errors.library;
}
