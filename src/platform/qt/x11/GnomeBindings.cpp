#include "platform/qt/x11/GnomeBindings.h"

#include <gio/gio.h>

#include <array>
#include <memory>
#include <string_view>

#include "platform/qt/x11/GnomeAccelerators.h"
#include "platform/qt/x11/XcbReply.h"

namespace platform::qt::x11 {
namespace {

// The schemas whose string lists bind keys that GNOME itself handles.
constexpr std::array<const char*, 4> kBindingSchemas = {
    "org.gnome.shell.keybindings",
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.settings-daemon.plugins.media-keys",
};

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

std::string PropertyText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type) {
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, property, type, 0, 256), nullptr));
  if (!reply || reply->type != type) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

// The settings of an installed schema; nullptr where it is not installed
// (GSettings would end the program for a missing one).
// A relocatable schema's settings live at the path given.
std::pair<Schema, Settings> OpenSchema(const char* id, const char* path = nullptr) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  Schema schema(g_settings_schema_source_lookup(source, id, TRUE));
  if (!schema) return {};
  Settings settings(g_settings_new_full(schema.get(), nullptr, path));
  return {std::move(schema), std::move(settings)};
}

// The name of the schema's key that binds the combination, or "".
std::string BindingIn(const char* id, std::uint16_t modifiers, std::uint32_t keysym) {
  auto [schema, settings] = OpenSchema(id);
  if (!settings) return "";
  Strings keys(g_settings_schema_list_keys(schema.get()));
  for (gchar** key = keys.get(); *key; ++key) {
    Value value(g_settings_get_value(settings.get(), *key));
    if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY)) continue;
    Strings accelerators(g_variant_dup_strv(value.get(), nullptr));
    for (gchar** accelerator = accelerators.get(); *accelerator; ++accelerator) {
      if (AcceleratorNames(*accelerator, modifiers, keysym)) return *key;
    }
  }
  return "";
}

// The name the user gave a key binding of their own (GNOME's Settings,
// Keyboard, Custom Shortcuts) that binds the combination, or "".
std::string CustomBindingOf(std::uint16_t modifiers, std::uint32_t keysym) {
  auto [schema, settings] = OpenSchema("org.gnome.settings-daemon.plugins.media-keys");
  if (!settings || !g_settings_schema_has_key(schema.get(), "custom-keybindings")) return "";
  Strings paths(g_settings_get_strv(settings.get(), "custom-keybindings"));
  for (gchar** path = paths.get(); *path; ++path) {
    auto [custom, binding] =
        OpenSchema("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding", *path);
    if (!binding || !g_settings_schema_has_key(custom.get(), "binding")) continue;
    Value accelerator(g_settings_get_value(binding.get(), "binding"));
    if (!AcceleratorNames(g_variant_get_string(accelerator.get(), nullptr), modifiers, keysym))
      continue;
    Value name(g_settings_get_value(binding.get(), "name"));
    return std::string("the custom shortcut \"") + g_variant_get_string(name.get(), nullptr) +
           "\" (" + *path + ")";
  }
  return "";
}

}  // namespace

bool GnomeManagesWindows(const X11Connection& x11) {
  xcb_connection_t* connection = x11.connection;
  const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_atom_t name = InternAtom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
  XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, x11.Root(), check, XCB_ATOM_WINDOW, 0, 1),
      nullptr));
  if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) != 4)
    return false;
  const xcb_window_t manager = *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
  const std::string managerName = PropertyText(connection, manager, name, utf8);
  return managerName.starts_with("GNOME Shell") || managerName.starts_with("Mutter");
}

std::string GnomeBindingOf(std::uint16_t modifiers, std::uint32_t keysym) {
  // Mutter takes Super for its overlay key, and with it every combination
  // that holds Super.
  if (modifiers & XCB_MOD_MASK_4) {
    auto [schema, settings] = OpenSchema("org.gnome.mutter");
    if (settings && g_settings_schema_has_key(schema.get(), "overlay-key")) {
      Value overlay(g_settings_get_value(settings.get(), "overlay-key"));
      const std::string_view key = g_variant_get_string(overlay.get(), nullptr);
      if (OverlayKeyIsSuper(key))
        return "its overlay key " + std::string(key) + " (org.gnome.mutter overlay-key)";
    }
  }
  for (const char* id : kBindingSchemas) {
    const std::string key = BindingIn(id, modifiers, keysym);
    if (!key.empty()) return std::string(id) + " " + key;
  }
  return CustomBindingOf(modifiers, keysym);
}

}  // namespace platform::qt::x11
