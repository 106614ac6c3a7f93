#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace corvantis {

// A stand-in for a helper tool: a shell script in a temporary folder that appends each call's
// arguments (joined with "|") to a log, then runs the body the test gave it.
class ToolScript {
  public:
    explicit ToolScript(const QString& body, const QString& name = QStringLiteral("tool"));

    QString path() const { return path_; }
    // One line per call, oldest first.
    QStringList calls() const;
    // A file in the same folder, for scripts that keep state or wait for a signal.
    QString file(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    QString path_;
};

}  // namespace corvantis
