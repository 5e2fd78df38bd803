#include "app/Streaming.h"

#include "app/Dialogs.h"
#include "app/FormResources.h"
#include "app/Menus.h"
#include "app/StdCtrls.h"
#include "app/SysUtils.h"

namespace {

using ComponentFactory = std::unique_ptr<TComponent> (*)(TComponent* owner);

template <class Component>
std::unique_ptr<TComponent> Make(TComponent* owner) {
  return std::make_unique<Component>(owner);
}

// The component classes a window description may name.
ComponentFactory FindComponentClass(const std::string& className) {
  static const std::map<std::string, ComponentFactory> classes = {
      {"TPopupMenu", &Make<TPopupMenu>},
      {"TMenuItem", &Make<TMenuItem>},
      {"TSavePictureDialog", &Make<TSavePictureDialog>},
      {"TLabel", &Make<TLabel>},
      {"TButton", &Make<TButton>},
  };
  auto found = classes.find(className);
  if (found == classes.end()) throw EReadError("Class " + className + " not found");
  return found->second;
}

void ReadProperties(TComponent& component, const TDfmObject& object, TFormBinder& binder) {
  for (const TDfmProperty& property : object.properties)
    if (!component.SetProperty(property.name, property.value, binder))
      throw EReadError("Error reading " + object.name + "." + property.name +
                       ": Property does not exist or has a wrong value");
}

void ReadChildren(TComponent& form, TComponent& parent, const TDfmObject& object,
                  TFormBinder& binder) {
  for (const TDfmObject& childObject : object.children) {
    TComponent* child = form.InsertComponent(FindComponentClass(childObject.className)(&form));
    child->SetName(childObject.name);
    binder.BindField(childObject.name, child);
    if (!parent.AddChild(*child))
      throw EReadError(object.name + " cannot hold " + childObject.name);
    ReadProperties(*child, childObject, binder);
    ReadChildren(form, *child, childObject, binder);
    child->Loaded();
  }
}

}  // namespace

TNotifyEvent TFormBinder::FindEvent(const std::string& name) const {
  auto found = events_.find(name);
  if (found == events_.end()) throw EReadError("Invalid event handler " + name);
  return found->second;
}

void TFormBinder::BindField(const std::string& name, TComponent* component) const {
  auto found = fields_.find(name);
  if (found != fields_.end() && !found->second(component))
    throw EReadError("Field " + name + " has another class than its component");
}

void ReadFormResource(TComponent& form, const char* resourceName, TFormBinder& binder) {
  const char* text = FindFormResource(resourceName);
  if (text == nullptr) throw EReadError(std::string("Resource ") + resourceName + " not found");
  TDfmObject root = ReadDfm(text);
  form.SetName(root.name);
  ReadProperties(form, root, binder);
  ReadChildren(form, form, root, binder);
  form.Loaded();
}
