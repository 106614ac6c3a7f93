// GNOME Shell 43 and 44: the extension in the form those load, through the Shell's importer.
const {Gio, GLib, Shell} = imports.gi;
const Me = imports.misc.extensionUtils.getCurrentExtension();

class CorvantisFocus {
    enable() {
        this._reporter = new Me.imports.reporter.Reporter(Gio, GLib, Shell);
    }

    disable() {
        this._reporter.destroy();
        this._reporter = null;
    }
}

function init() {
    return new CorvantisFocus();
}
