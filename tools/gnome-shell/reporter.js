// Reports the focused window, and the windows open, to Corvantis over the session bus: at every
// focus change, every window that comes or goes, and whenever the program appears on the bus. Shared
// by both forms of the extension; it imports nothing itself.
const SERVICE = 'org.corvantis.Corvantis';
const PATH = '/org/corvantis/Corvantis/Focus';
const IFACE = 'org.corvantis.Focus';

export class Reporter {
    constructor(Gio, GLib, Shell) {
        this._Gio = Gio;
        this._GLib = GLib;
        this._tracker = Shell.WindowTracker.get_default();
        this._present = false;
        this._windowSignals = new Map();
        this._displaySignals = [
            global.display.connect('notify::focus-window', () => this._report()),
            global.display.connect('window-created', (_display, window) => this._follow(window)),
        ];
        for (const actor of global.get_window_actors())
            this._follow(actor.get_meta_window(), false);
        this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE, Gio.BusNameWatcherFlags.NONE,
            () => { this._present = true; this._report(); },
            () => { this._present = false; });
    }

    destroy() {
        this._Gio.bus_unwatch_name(this._watch);
        for (const id of this._displaySignals)
            global.display.disconnect(id);
        for (const [window, ids] of this._windowSignals)
            for (const id of ids)
                window.disconnect(id);
        this._windowSignals.clear();
    }

    _follow(window, report = true) {
        if (!window || this._windowSignals.has(window))
            return;
        this._windowSignals.set(window, [
            window.connect('unmanaged', () => { this._windowSignals.delete(window); this._report(); }),
            window.connect('notify::wm-class', () => this._report()),
        ]);
        if (report)
            this._report();
    }

    _describe(window) {
        if (!window)
            return null;
        const ids = [];
        const app = this._tracker.get_window_app(window);
        if (app && !app.is_window_backed())
            ids.push(app.get_id());
        for (const id of [window.get_gtk_application_id(), window.get_sandboxed_app_id(),
            window.get_wm_class(), window.get_wm_class_instance()]) {
            if (id)
                ids.push(id);
        }
        return {ids, title: window.get_title() || ''};
    }

    _report() {
        if (!this._present)
            return;
        const windows = [];
        for (const actor of global.get_window_actors()) {
            const window = actor.get_meta_window();
            if (window && !window.is_skip_taskbar())
                windows.push(this._describe(window));
        }
        const report = JSON.stringify({focused: this._describe(global.display.focus_window), windows});
        this._Gio.DBus.session.call(SERVICE, PATH, IFACE, 'Report', new this._GLib.Variant('(s)', [report]),
            null, this._Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
    }
}
