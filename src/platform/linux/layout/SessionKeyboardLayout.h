#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <future>
#include <memory>

#include "ModifierLayout.h"
#include "input/ModifierRoleBoard.h"
#include "layout/XkbNames.h"
#include "process/ProcessGroupToolRunner.h"

class QFileSystemWatcher;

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
// again whenever the layout changes. Main thread, never on the key path. Files and `gsettings` are
// read on a worker thread (bounded: regular files only, of limited size; the tool through the tool
// runner), and the keymap compiles on one (some milliseconds), whose roles reach the board as soon as
// they are known. Nothing is read or watched before `start`.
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

    // Where the names were read, and what they are.
    struct Reading {
        std::string source;
        XkbNames names;
    };

  private:
    void watchFiles();
    void watchGnome();
    void startReading();
    void readingDone(unsigned started);
    // Takes the reading under way, waiting for it, and starts the next one if the layout changed
    // meanwhile.
    void takeReading();
    void apply(const std::string& source, const XkbNames& names);
    // Takes the results of the reading and the compile under way, waiting for them if need be.
    void settle();
    void compiled();

    std::shared_ptr<ModifierRoleBoard> board_;
    SessionKeyboardLayoutOptions options_;
    ProcessGroupToolRunner tools_;
    X11LayoutProperty* x11_ = nullptr;
    std::unique_ptr<ToolWatch> gnomeMonitor_;
    // Why GNOME's changes are no longer followed, once its monitor has ended.
    std::string gnomeNote_;
    // Set by the monitor's thread, taken by the main thread: many changes make one reading.
    std::shared_ptr<std::atomic<bool>> gnomeChanged_ = std::make_shared<std::atomic<bool>>(false);
    QFileSystemWatcher* files_ = nullptr;
    std::future<Reading> reading_;
    // A change came while a reading was under way: read again once it is in.
    bool readAgain_ = false;
    // Each X11 answer or reading started gets the next number; an older reading is not applied.
    unsigned generation_ = 0;
    unsigned readingGeneration_ = 0;
    std::future<Report> compile_;
    Report report_;
    std::string source_;
    XkbNames names_;
    bool started_ = false;
    bool applied_ = false;
    std::function<void()> changed_;
};

}  // namespace corvantis
