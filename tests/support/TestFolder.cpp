/*
 * Ties a randomly named scratch folder to an object's lifetime, and reads and writes whole files
 * without newline translation.
 */
#include "support/TestFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TestFolder::TestFolder(const std::string& prefix) {
  std::random_device random;
  path_ = fs::temp_directory_path() /
          (prefix + std::to_string(random()) + "-" + std::to_string(random()));
  fs::create_directory(path_);
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  // Deleting entries needs write and search rights on the folder, so they come back first; errors
  // go to a code because a destructor must not throw.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TestFolder::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& content) {
  // The temporary stream closes at the semicolon, so the content can be read back on return.
  std::ofstream(path, std::ios::binary) << content;
}
