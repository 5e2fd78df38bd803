// A user's pointer and keyboard on KWin, through its fake input protocol:
// each argument is one action, done in turn, and the program returns once
// the compositor has taken them all.
//   move:X,Y      puts the pointer at X,Y of the output
//   button:CODE   presses and releases a button (evdev codes: 272 left)
//   key:A+B+...   presses the keys in turn and releases them the other way
//                 round (evdev codes: 125 Meta, 31 S, 28 Return)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

enum { kReleased = 0, kPressed = 1, kKeysVersion = 4 };

static struct org_kde_kwin_fake_input* fake_input;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= kKeysVersion) {
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeysVersion);
  }
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static int keys(const char* codes) {
  int pressed[16];
  int count = 0;
  for (const char* at = codes; *at && count < 16;) {
    char* end;
    pressed[count] = (int)strtol(at, &end, 10);
    if (end == at || (*end && *end != '+')) return 0;
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)pressed[count++], kPressed);
    at = *end ? end + 1 : end;
  }
  while (count > 0) {
    org_kde_kwin_fake_input_keyboard_key(fake_input, (uint32_t)pressed[--count], kReleased);
  }
  return 1;
}

static int act(const char* action) {
  int x, y, code;
  if (sscanf(action, "move:%d,%d", &x, &y) == 2) {
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    return 1;
  }
  if (sscanf(action, "button:%d", &code) == 1) {
    org_kde_kwin_fake_input_button(fake_input, (uint32_t)code, kPressed);
    org_kde_kwin_fake_input_button(fake_input, (uint32_t)code, kReleased);
    return 1;
  }
  if (strncmp(action, "key:", 4) == 0) return keys(action + 4);
  return 0;
}

int main(int argc, char** argv) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "the compositor offers no fake input of version %d\n", kKeysVersion);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Korvane's tests", "the user's input");
  for (int i = 1; i < argc; ++i) {
    if (!act(argv[i])) {
      fprintf(stderr, "not an action: %s\n", argv[i]);
      return 2;
    }
  }
  // The round trip returns once the compositor has handled every request.
  int status = wl_display_roundtrip(display) < 0 ? 1 : 0;
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return status;
}
