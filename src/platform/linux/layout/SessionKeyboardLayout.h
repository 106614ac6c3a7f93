#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <future>
#include <memory>

#include "ModifierLayout.h"
#include "input/ModifierRoleBoard.h"
#include "layout/XkbNames.h"

class QFileSystemWatcher;
class QProcess;

namespace corvantis {

class X11LayoutProperty;

// Where the session keeps its keyboard layout, as the environment tells.
struct SessionKeyboardLayoutOptions {
    // X11 display to read the root window's layout from (empty: not an X11 session).
    QByteArray x11Display;
    bool gnome = false;
    // KDE's kxkbrc (empty: not a KDE session).
    QString kdeConfig;
    // Debian's keyboard defaults: the fallback.
    QString defaultsFile = QStringLiteral("/etc/default/keyboard");
    // Read the defaults file only, whatever the session (tests select the layout's source this way).
    bool defaultsFileOnly = false;

    // From XDG_SESSION_TYPE, DISPLAY, XDG_CURRENT_DESKTOP, XDG_CONFIG_HOME; CORVANTIS_KEYBOARD_DEFAULTS
    // names a file to read in place of every other source.
    static SessionKeyboardLayoutOptions fromEnvironment();
};

// Reads the session's XKB layout (the X11 root window, GNOME's or KDE's settings, Debian's keyboard
// defaults), derives the modifier role of each key and publishes it on the board the tap reads; reads
// again whenever the layout changes. Main thread, never on the key path; the keymap compiles on a
// worker thread (some milliseconds), whose roles reach the board as soon as they are known. Nothing is
// read or watched before `start`.
class SessionKeyboardLayout : public QObject, public ModifierLayout {
    Q_OBJECT

  public:
    SessionKeyboardLayout(std::shared_ptr<ModifierRoleBoard> board, SessionKeyboardLayoutOptions options,
                          QObject* parent = nullptr);
    ~SessionKeyboardLayout() override;

    void start() override;
    Report report() override;
    void onChanged(std::function<void()> changed) override { changed_ = std::move(changed); }

    // Reads the layout again from its source.
    void reread();

  private:
    void watchFiles();
    void readGnome();
    void gnomeRead();
    void useDefaultsFile();
    XkbNames defaultsFileNames(bool* found = nullptr) const;
    void apply(const std::string& source, const XkbNames& names);
    // Takes the result of a compile under way, waiting for it if need be.
    void settle() const;
    void compiled();

    std::shared_ptr<ModifierRoleBoard> board_;
    SessionKeyboardLayoutOptions options_;
    X11LayoutProperty* x11_ = nullptr;
    QProcess* gnomeRead_ = nullptr;
    QProcess* gnomeMonitor_ = nullptr;
    QFileSystemWatcher* files_ = nullptr;
    mutable std::future<Report> compile_;
    mutable Report report_;
    std::string source_;
    XkbNames names_;
    bool started_ = false;
    bool applied_ = false;
    std::function<void()> changed_;
};

}  // namespace corvantis
