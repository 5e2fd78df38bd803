// Writes crafted JPEG files into a folder, for the fuzzing's seeds and for
// the end-to-end tests:
//
//   jpeg_fixtures FOLDER [NAME...]
//
// Without names, the quick ones; with names, the files of those names, slow
// ones too. An unknown name is an error.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CraftedJpegs.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [NAME...]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::set<std::string> wanted(argv + 2, argv + argc);
  std::vector<NamedJpeg> files = CraftedJpegs();
  if (!wanted.empty()) {
    for (NamedJpeg& slow : SlowJpegs()) files.push_back(std::move(slow));
  }
  for (const NamedJpeg& file : files) {
    if (argc > 2 && !wanted.erase(file.name)) continue;
    std::ofstream out(folder + "/" + file.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "%s: cannot write %s in %s\n", argv[0], file.name.c_str(),
                   folder.c_str());
      return 1;
    }
  }
  for (const std::string& unknown : wanted) {
    std::fprintf(stderr, "%s: no file is called %s\n", argv[0], unknown.c_str());
  }
  return wanted.empty() ? 0 : 1;
}
