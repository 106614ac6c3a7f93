// GNOME Shell 45 and later: the extension as an ES module.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {Reporter} from './reporter.js';

export default class CorvantisFocus extends Extension {
    enable() {
        this._reporter = new Reporter(Gio, GLib, Shell);
    }

    disable() {
        this._reporter.destroy();
        this._reporter = null;
    }
}
