// Handles of the Qt system: small integers that map to the objects owning
// what they stand for. All tables draw from one counter, so a handle of one
// kind is never mistaken for another kind's.
#pragma once

#include <map>
#include <memory>

#include "platform/Platform.h"

namespace platform::qt {

class HandleCounter {
 public:
  Handle Next() { return ++last_; }

 private:
  Handle last_ = 0;
};

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(HandleCounter& counter) : counter_(counter) {}
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  // Later objects may depend on earlier ones, so they go first.
  ~HandleTable() {
    while (!objects_.empty()) objects_.extract(std::prev(objects_.end()));
  }

  Handle Add(std::unique_ptr<T> object) {
    return AddMade([&](Handle) { return std::move(object); });
  }

  // For objects that need their own handle to be made; `make` returns
  // nullptr when it cannot, and then nothing is added and 0 returned.
  template <typename Make>
  Handle AddMade(Make make) {
    Handle handle = counter_.Next();
    std::unique_ptr<T> object = make(handle);
    if (!object) return 0;
    objects_.emplace(handle, std::move(object));
    return handle;
  }

  // nullptr for a handle that is not in this table.
  T* Find(Handle handle) const {
    auto found = objects_.find(handle);
    return found == objects_.end() ? nullptr : found->second.get();
  }

  // The object is destroyed once the table no longer lists it, so whatever its
  // destruction sets off finds the table consistent.
  void Remove(Handle handle) { objects_.extract(handle); }

  // The object, no longer listed; nullptr for a handle not in this table.
  std::unique_ptr<T> Take(Handle handle) {
    auto node = objects_.extract(handle);
    return node.empty() ? nullptr : std::move(node.mapped());
  }

  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const auto& [handle, object] : objects_) visit(handle, *object);
  }

 private:
  HandleCounter& counter_;
  std::map<Handle, std::unique_ptr<T>> objects_;
};

}  // namespace platform::qt
