// Components: the objects a window is made of. A component is owned by
// another (a form owns its menu, its dialog and its controls) and destroyed
// with it, the last created first.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TDfmValue;
class TFormBinder;

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner) : owner_(owner) {}
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Takes ownership of a component whose owner is this one.
  TComponent* InsertComponent(std::unique_ptr<TComponent> component);

  // Sets a property read from a window description; false when this kind of
  // component has no property of that name or the value does not fit it.
  virtual bool SetProperty(std::string_view name, const TDfmValue& value, TFormBinder& binder);
  // Gives a component read from a window description its place below this
  // one (an entry in a menu, a control on a form); false when it has none.
  virtual bool AddChild(TComponent& child);
  // Called once all properties and children of the description are read.
  virtual void Loaded() {}

 private:
  TComponent* owner_;
  std::string name_;
  std::vector<std::unique_ptr<TComponent>> components_;
};

// An event handler: a method of the form, called with the component that
// raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;
