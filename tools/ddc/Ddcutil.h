#pragma once

#include <QString>
#include <QStringList>

namespace corvantis {

struct DdcutilRun {
    bool succeeded = false;
    // Standard output and standard error together, trimmed; or why ddcutil could not run.
    QString output;
};

// Runs the ddcutil command, always as a program with an argument list (never through a shell).
// CORVANTIS_DDCUTIL names the program instead of the one on PATH, which is how the tests put a
// fake in its place.
class Ddcutil {
  public:
    DdcutilRun run(const QStringList& arguments) const;

  private:
    static QString program();
};

}  // namespace corvantis
