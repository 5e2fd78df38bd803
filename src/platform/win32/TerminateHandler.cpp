// What std::terminate does in Korvane.exe: end the program at once. The
// runtime's default would first write the pending exception's demangled type
// to the standard error stream, which a windowed program has nowhere to show;
// standing in for it keeps that demangler out of the program.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
