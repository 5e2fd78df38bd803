// Putting finished bytes into a file of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Creates or replaces the file at the path with exactly these bytes. They go
// to a new hidden file beside it first, which is flushed to storage and then
// takes the file's place in one step: at every moment the path holds the old
// file or the whole new one. A symbolic link at the path stays a link, and
// the file it leads to is replaced. The save removes no file but its own
// new one: where the system names a new file before it is complete, a save
// ended midway leaves that file beside the old one, and no later save can
// tell it from a user's file of that name.
//
// A file that a new one in its place would not be (see PathKind), or whose
// folder refuses the new file, is rewritten in place instead: room for all
// the bytes is set aside before any old byte is overwritten, so a full disk
// leaves it whole. No system rewrites a file in one step, and nothing of
// the old file is kept elsewhere: a save ended during the write leaves the
// new bytes' first part and the old file's after them, and one ended
// between the write and the cut to the new length the new bytes whole and
// the old file's tail behind them.
//
// Throws EFCreateError ("Cannot create file <path>") when nothing can be
// written: the system refuses the path, something other than a regular file
// or a file this user may not change stands there, or the new file cannot be
// made. Throws EWriteError ("Cannot write file <path>: <the system's
// reason>") when a later step fails. Either way the new file is removed and
// whatever stood at the path is left as it was, but for a rewrite in place
// that fails once its room is set aside.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
