// What a test of a program on this desktop needs to know of its windows,
// which Wayland keeps from other clients: the shell's own list, on the
// session bus at the shell's name; and whether the shell is still starting.
// The extension's module is this class with the imports and the export of
// the shell's format around it (gnome.py).

const PATH = '/org/korvane/e2e/Windows';
const INTERFACE = `<node><interface name="org.korvane.e2e.Windows">
  <method name="List"><arg type="s" direction="out" name="windows"/></method>
  <method name="StartingUp"><arg type="b" direction="out" name="starting_up"/></method>
</interface></node>`;

class WindowsExtension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._exported.export(Gio.DBus.session, PATH);
    }

    disable() {
        this._exported.unexport();
        this._exported = null;
    }

    StartingUp() {
        return Main.layoutManager._startingUp;
    }

    // JSON: [{title, app_id, focused, x, y, width, height}], for the
    // windows the screen shows.
    List() {
        const focused = global.display.get_focus_window();
        return JSON.stringify(global.get_window_actors()
            .map(actor => actor.meta_window)
            .filter(window => !window.minimized && window.showing_on_its_workspace())
            .map(window => {
                const frame = window.get_frame_rect();
                return {
                    title: window.get_title(),
                    app_id: window.get_wm_class(),
                    focused: window === focused,
                    x: frame.x, y: frame.y, width: frame.width, height: frame.height,
                };
            }));
    }
}
