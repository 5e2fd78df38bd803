// A folder of the test's own under the system's temporary folder, and the
// files the test puts there or reads back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class TestFolder {
 public:
  // A new empty folder whose name starts with the prefix.
  explicit TestFolder(const std::string& prefix);
  // Removes the folder with everything in it, also once the test has taken
  // the right to change it away.
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string PathIn(const std::string& name) const { return (path_ / name).string(); }
  // The names in the folder, hidden ones included, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& content);
