// Putting finished bytes into a file of the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Creates or replaces the file at the path and gives it all the bytes in one
// write. Throws EFCreateError when the file cannot be created, and nothing
// is written. A write that stops short removes the file, so that no cut-off
// file is left behind, and throws EWriteError naming the path and the
// system's reason.
void WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);
