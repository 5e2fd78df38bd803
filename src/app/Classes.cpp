#include "app/Classes.h"

TComponent::~TComponent() {
  while (!components_.empty()) components_.pop_back();
}

TComponent* TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
  components_.push_back(std::move(component));
  return components_.back().get();
}

bool TComponent::SetProperty(std::string_view, const TDfmValue&, TFormBinder&) { return false; }

bool TComponent::AddChild(TComponent&) { return false; }
