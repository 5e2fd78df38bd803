// Names for the cases of parameterised tests that read as what a case
// tests and stay the same from build to build, so that a case can be run
// by its name. GoogleTest takes only letters, digits and "_" in them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// `text` with every run of other characters made one "_", then the case's
// index, which keeps cases of texts that read alike apart.
std::string CaseName(std::string_view text, std::size_t index);
