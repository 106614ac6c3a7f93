/*
 * Turns symbol names into icons, either from the program's own SVG drawings in a given colour or
 * from the desktop theme. drawing() is the common source: it registers the resources, reads a file
 * at its first use and caches the bytes. icon() wraps those bytes in an engine that tints them,
 * and pixmap() and themed() build on icon().
 */
#include "theme/Icons.h"

#include <QFile>
#include <QHash>

#include "theme/Theme.h"
#include "theme/TintedSvgIconEngine.h"

// Resources of a static library are not registered until something names them.
static void registerIconResources() {
    // This macro cannot be used inside a namespace, which is why the function stands outside
    // corvantis::Icons.
    Q_INIT_RESOURCE(corvantis_icons);
}

namespace corvantis::Icons {

namespace {

// Several symbols may share one theme name, as the three keyboard ones do, so the table cannot be
// read backwards.
const QHash<QString, QString>& themeNames() {
    static const QHash<QString, QString> names{
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard")},
        {QStringLiteral("keyboard.fill"), QStringLiteral("input-keyboard")},
        {QStringLiteral("keyboard.badge.ellipsis"), QStringLiteral("input-keyboard")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("configure")},
        {QStringLiteral("checkmark.shield"), QStringLiteral("security-high")},
        {QStringLiteral("waveform.path.ecg"), QStringLiteral("utilities-system-monitor")},
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("plus"), QStringLiteral("list-add")},
        {QStringLiteral("xmark"), QStringLiteral("window-close")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select")},
        {QStringLiteral("info.circle"), QStringLiteral("dialog-information")},
        {QStringLiteral("info.circle.fill"), QStringLiteral("dialog-information")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("dialog-warning")},
        {QStringLiteral("clock"), QStringLiteral("appointment-soon")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit")},
        {QStringLiteral("trash"), QStringLiteral("edit-delete")},
        {QStringLiteral("record.circle"), QStringLiteral("media-record")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("view-refresh")},
        {QStringLiteral("sun.max"), QStringLiteral("display-brightness-high")},
        {QStringLiteral("sun.min"), QStringLiteral("display-brightness-low")},
        {QStringLiteral("speaker.wave.3"), QStringLiteral("audio-volume-high")},
        {QStringLiteral("speaker.wave.1"), QStringLiteral("audio-volume-low")},
        {QStringLiteral("speaker.slash"), QStringLiteral("audio-volume-muted")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("camera-photo")},
        {QStringLiteral("crop"), QStringLiteral("transform-crop")},
        {QStringLiteral("character.bubble"), QStringLiteral("preferences-desktop-locale")},
        {QStringLiteral("command"), QStringLiteral("preferences-desktop-keyboard-shortcuts")},
        {QStringLiteral("playpause"), QStringLiteral("media-playback-start")},
        {QStringLiteral("forward.end"), QStringLiteral("media-skip-forward")},
        {QStringLiteral("backward.end"), QStringLiteral("media-skip-backward")},
    };
    return names;
}

QString resourcePath(const QString& symbol) {
    // For example, "plus" becomes ":/icons/plus.svg".
    return QStringLiteral(":/icons/%1.svg").arg(symbol);
}

QByteArray drawing(const QString& symbol) {
    // A static initialiser runs once, at the first call, and so before the first resource is
    // opened below.
    static const bool registered = (registerIconResources(), true);
    (void)registered;
    // Entries stay for the life of the process. The cache has no lock, so calls must not overlap
    // between threads.
    static QHash<QString, QByteArray> cache;
    auto found = cache.constFind(symbol);
    if (found != cache.constEnd()) {
        return *found;
    }
    QFile file(resourcePath(symbol));
    QByteArray svg;
    if (file.open(QIODevice::ReadOnly)) {
        svg = file.readAll();
    } else {
        // An unknown name still shows something rather than an empty button.
        QFile fallback(resourcePath(QStringLiteral("circle")));
        if (fallback.open(QIODevice::ReadOnly)) {
            svg = fallback.readAll();
        }
    }
    // The result is stored under the name asked for, even when it is the circle or empty, so an
    // unknown name is looked up in the resources only once.
    cache.insert(symbol, svg);
    return svg;
}

}  // namespace

QIcon icon(const QString& symbol, const QColor& colour) {
    // QIcon takes ownership of the engine.
    return QIcon(new TintedSvgIconEngine(drawing(symbol), colour));
}

QIcon themed(const QString& symbol) {
    const QString name = themeName(symbol);
    // The text colour is read now, so this fallback keeps the colour of the moment it was made. It
    // serves both a symbol without a theme name and a theme without that icon.
    QIcon fallback = icon(symbol, Theme::primaryText());
    if (name.isEmpty() || !QIcon::hasThemeIcon(name)) {
        return fallback;
    }
    return QIcon::fromTheme(name, fallback);
}

QPixmap pixmap(const QString& symbol, const QColor& colour, int size) {
    return icon(symbol, colour).pixmap(size, size);
}

QString themeName(const QString& symbol) {
    return themeNames().value(symbol);
}

bool hasDrawing(const QString& symbol) {
    // Called only to have the resources registered before the check. Its result cannot answer the
    // question, since an unknown symbol gets the circle's bytes; the file's existence can.
    drawing(symbol);
    return QFile::exists(resourcePath(symbol));
}

}  // namespace corvantis::Icons
