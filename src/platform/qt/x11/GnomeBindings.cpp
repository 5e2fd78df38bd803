#include "platform/qt/x11/GnomeBindings.h"

#include <gio/gio.h>

#include <array>
#include <cctype>
#include <memory>
#include <string_view>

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
std::pair<Schema, Settings> OpenSchema(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return {};
  Schema schema(g_settings_schema_source_lookup(source, id, TRUE));
  if (!schema) return {};
  Settings settings(g_settings_new_full(schema.get(), nullptr, nullptr));
  return {std::move(schema), std::move(settings)};
}

// The X modifier of one of GTK's accelerator modifier names; 0 for none
// this program grabs with.
std::uint16_t ModifierNamed(std::string_view name) {
  if (name == "Shift") return XCB_MOD_MASK_SHIFT;
  if (name == "Control" || name == "Ctrl" || name == "Primary") return XCB_MOD_MASK_CONTROL;
  if (name == "Alt" || name == "Mod1") return XCB_MOD_MASK_1;
  if (name == "Super" || name == "Mod4") return XCB_MOD_MASK_4;
  return 0;
}

// Whether an accelerator such as "<Super>s" names the combination.
bool Names(std::string_view accelerator, std::uint16_t modifiers, std::uint32_t keysym) {
  std::uint16_t mask = 0;
  while (accelerator.size() > 1 && accelerator.front() == '<') {
    const std::size_t end = accelerator.find('>');
    if (end == std::string_view::npos) return false;
    const std::uint16_t modifier = ModifierNamed(accelerator.substr(1, end - 1));
    // A modifier this program never grabs with binds another combination.
    if (modifier == 0) return false;
    mask |= modifier;
    accelerator.remove_prefix(end + 1);
  }
  return accelerator.size() == 1 && mask == modifiers &&
         static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(accelerator[0]))) ==
             keysym;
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
      if (Names(*accelerator, modifiers, keysym)) return *key;
    }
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
      if (key == "Super_L" || key == "Super_R")
        return "its overlay key " + std::string(key) + " (org.gnome.mutter overlay-key)";
    }
  }
  for (const char* id : kBindingSchemas) {
    const std::string key = BindingIn(id, modifiers, keysym);
    if (!key.empty()) return std::string(id) + " " + key;
  }
  return "";
}

}  // namespace platform::qt::x11
