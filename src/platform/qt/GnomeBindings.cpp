/*
 * Searches GNOME's settings for whatever already holds a key combination and answers in words, or
 * with an empty string when nothing matches. GnomeBindingOf tries the overlay key first where it
 * matters, then the fixed schemas in order, then the user's custom shortcuts, and stops at the
 * first match. Each lookup opens its schema through OpenSchema and leaves accelerator text to
 * AcceleratorNames. A schema that is not installed counts as binding nothing.
 */
#include "platform/qt/GnomeBindings.h"

#include <gio/gio.h>

#include <array>
#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/qt/GnomeAccelerators.h"

namespace platform::qt {
namespace {

// The schemas whose string lists bind keys that GNOME itself handles.
constexpr std::array<const char*, 4> kBindingSchemas = {
    "org.gnome.shell.keybindings",
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};

// unique_ptr skips its deleter for nullptr, so the empty pair OpenSchema returns for a missing
// schema is released without a GLib call.
struct UnrefSchema {
  void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
struct UnrefObject {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct UnrefVariant {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
struct FreeStrings {
  void operator()(gchar** strings) const { g_strfreev(strings); }
};
using Schema = std::unique_ptr<GSettingsSchema, UnrefSchema>;
using Settings = std::unique_ptr<GSettings, UnrefObject>;
using Value = std::unique_ptr<GVariant, UnrefVariant>;
using Strings = std::unique_ptr<gchar*, FreeStrings>;

// The settings of an installed schema; nullptr where it is not installed
// (GSettings would end the program for a missing one). A relocatable
// schema's settings live at the path given.
std::pair<Schema, Settings> OpenSchema(const char* id, const char* path = nullptr) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  // TRUE searches the parent sources too, so a schema is found beyond the first data folder.
  Schema schema(g_settings_schema_source_lookup(source, id, TRUE));
  if (!schema) return {};
  Settings settings(g_settings_new_full(schema.get(), nullptr, path));
  return {std::move(schema), std::move(settings)};
}

// The name of the schema's key that binds the combination, or "".
std::string BindingIn(const char* id, std::uint32_t modifiers, std::uint32_t virtualKey) {
  auto [schema, settings] = OpenSchema(id);
  if (!settings) return "";
  Strings keys(g_settings_schema_list_keys(schema.get()));
  for (gchar** key = keys.get(); *key; ++key) {
    Value value(g_settings_get_value(settings.get(), *key));
    // The media keys' list of custom shortcut paths passes this test as well, but a path neither
    // starts with '<' nor is one character long, so AcceleratorNames rejects it.
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) continue;
    Strings accelerators(g_variant_dup_strv(value.get(), nullptr));
    for (gchar** accelerator = accelerators.get(); *accelerator; ++accelerator) {
      // For MOD_WIN and 'S', the entry "<Super>s" matches: its prefix gives MOD_WIN and its letter
      // is compared in upper case. A key with an empty list is passed over.
      if (AcceleratorNames(*accelerator, modifiers, virtualKey)) return *key;
    }
  }
  return "";
}

// The name the user gave a key binding of their own (GNOME's Settings,
// Keyboard, Custom Shortcuts) that binds the combination, or "".
std::string CustomBindingOf(std::uint32_t modifiers, std::uint32_t virtualKey) {
  auto [schema, settings] = OpenSchema("org.gnome.settings-daemon.plugins.media-keys");
  // GSettings ends the program on reading a key the schema lacks, so its presence is tested first.
  if (!settings || !g_settings_schema_has_key(schema.get(), "custom-keybindings")) return "";
  Strings paths(g_settings_get_strv(settings.get(), "custom-keybindings"));
  for (gchar** path = paths.get(); *path; ++path) {
    // Custom shortcuts share this one relocatable schema; the path picks whose values are read.
    auto [custom, binding] =
        OpenSchema("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", *path);
    if (!binding || !g_settings_schema_has_key(custom.get(), "binding")) continue;
    Value accelerator(g_settings_get_value(binding.get(), "binding"));
    if (!AcceleratorNames(g_variant_get_string(accelerator.get(), nullptr), modifiers, virtualKey))
      continue;
    Value name(g_settings_get_value(binding.get(), "name"));
    return std::string("the custom shortcut \"") + g_variant_get_string(name.get(), nullptr) +
           "\" (" + *path + ")";
  }
  return "";
}

}  // namespace

std::string GnomeBindingOf(std::uint32_t modifiers, std::uint32_t virtualKey,
                           OverlayKey overlayKey) {
  if (overlayKey == OverlayKey::TakesSuperCombinations && (modifiers & MOD_WIN)) {
    auto [schema, settings] = OpenSchema("org.gnome.mutter");
    if (settings && g_settings_schema_has_key(schema.get(), "overlay-key")) {
      Value overlay(g_settings_get_value(settings.get(), "overlay-key"));
      // Points into the text 'overlay' owns; the returned string copies it before 'overlay' is
      // released.
      const std::string_view key = g_variant_get_string(overlay.get(), nullptr);
      if (OverlayKeyIsSuper(key))
        return "its overlay key " + std::string(key) + " (org.gnome.mutter overlay-key)";
    }
  }
  for (const char* id : kBindingSchemas) {
    const std::string key = BindingIn(id, modifiers, virtualKey);
    if (!key.empty()) return std::string(id) + " " + key;
  }
  return CustomBindingOf(modifiers, virtualKey);
}

}  // namespace platform::qt
