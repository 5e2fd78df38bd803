// Replies and errors of xcb are malloc'ed and released with free.
#pragma once

#include <cstdlib>
#include <memory>

namespace platform::qt::x11 {

struct FreeXcbReply {
  void operator()(void* reply) const { std::free(reply); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeXcbReply>;

}  // namespace platform::qt::x11
