// Turns a window description into components: creates each by its class
// name, gives it its properties, binds the form's fields to the components
// of the same name and the events to the form's handlers of the given name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Classes.h"
#include "app/DfmReader.h"

// The form's side of reading: its fields and event handlers by name.
class TFormBinder {
 public:
  template <class Component>
  void Field(const std::string& name, Component*& field) {
    fields_[name] = [&field](TComponent* component) {
      field = dynamic_cast<Component*>(component);
      return field != nullptr;
    };
  }

  template <class Form>
  void Event(const std::string& name, Form* form, void (Form::*handler)(TObject*)) {
    events_[name] = [form, handler](TObject* sender) { (form->*handler)(sender); };
  }

  // Throws EReadError for a name the form does not have.
  TNotifyEvent FindEvent(const std::string& name) const;
  void BindField(const std::string& name, TComponent* component) const;

 private:
  std::map<std::string, std::function<bool(TComponent*)>> fields_;
  std::map<std::string, TNotifyEvent> events_;
};

// Reads the description named resourceName (e.g. "Unit1.dfm") into the
// form: the root object's properties go to the form itself, every nested
// object becomes a component owned by the form.
void ReadFormResource(TComponent& form, const char* resourceName, TFormBinder& binder);
