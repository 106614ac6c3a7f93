#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>
#include <string>

#include "inputsources/InputSourceCommand.h"

namespace corvantis {

// A connection of our own to IBus's bus, the daemon's private D-Bus server whose address `ibus address`
// prints; closed with the object. Engines are switched here rather than with `ibus engine NAME`: that
// command also runs setxkbmap with the engine's layout, and the Hangul engine's kr(kr104) turns Right
// Alt into the Hangul key, so that a rule on Right Alt would never see its key again. The session's
// layout stays as it is, as with IBus's own "use system keyboard layout".
class IbusBus {
  public:
    // Connects to the running daemon; not connected when none answers.
    explicit IbusBus(const InputSourceCommandRunner& run);
    ~IbusBus();
    IbusBus(const IbusBus&) = delete;
    IbusBus& operator=(const IbusBus&) = delete;

    // The address of the running daemon: `ibus address` prints one only while the daemon that wrote it
    // is alive.
    static std::optional<std::string> address(const InputSourceCommandRunner& run);

    bool connected() const { return connection_.isConnected(); }
    const QDBusConnection& connection() const { return connection_; }

    // The engine IBus gives every input context (IBus 1.5 has one engine for all of them).
    std::optional<std::string> globalEngine() const;
    // Makes `engine` the global engine; true once the daemon reports it in force. With no application
    // focused the daemon keeps it for the next one that is.
    bool setGlobalEngine(const std::string& engine) const;

  private:
    QString name_;
    QDBusConnection connection_;
};

}  // namespace corvantis
