// Loaded into KWin (Plasma 5.27 and 6) by Corvantis over D-Bus: reports the active window, and the
// windows open, to the program's object on the session bus at every activation and every window that
// comes or goes. Plasma 6 names windows what Plasma 5 named clients.
const service = "org.corvantis.Corvantis";
const path = "/org/corvantis/Corvantis/Focus";
const iface = "org.corvantis.Focus";

// Plasma 5 hands resource names over as byte arrays, Plasma 6 as strings.
function text(value) {
    if (typeof value === "string")
        return value;
    if (value instanceof ArrayBuffer)
        return String.fromCharCode.apply(null, new Uint8Array(value));
    return value ? String(value) : "";
}

function describe(window) {
    if (!window)
        return null;
    const ids = [text(window.desktopFileName), text(window.resourceClass), text(window.resourceName)]
        .filter(function (id) { return id.length > 0; });
    return { ids: ids, title: text(window.caption) };
}

function openWindows() {
    const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
    const shown = [];
    for (let i = 0; i < all.length; ++i) {
        if (all[i].normalWindow || all[i].dialog)
            shown.push(describe(all[i]));
    }
    return shown;
}

function report() {
    const active = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;
    callDBus(service, path, iface, "Report", JSON.stringify({ focused: describe(active), windows: openWindows() }));
}

(workspace.windowActivated || workspace.clientActivated).connect(report);
(workspace.windowAdded || workspace.clientAdded).connect(report);
(workspace.windowRemoved || workspace.clientRemoved).connect(report);
report();
