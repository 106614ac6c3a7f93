#pragma once

#include <QByteArray>
#include <QProcess>

namespace corvantis {

// What a helper program printed on the channel we read, kept to a bound.
struct BoundedOutput {
    // The program exited by itself with status 0.
    bool succeeded = false;
    // The program ran past its time limit or printed more than the bound; it was killed.
    bool stopped = false;
    // Its output: at most the bound, the rest dropped (`cut` says so).
    QByteArray output;
    bool cut = false;
};

// Prepares a process so that it dies with this tool, whatever ends the tool (the application's
// watchdog included): a helper such as an area selector is never left on the screen.
void endWithThisTool(QProcess& process);

// Waits for a started process, reading its output as it comes and keeping at most `maxBytes`; a process
// that prints more, or runs longer than `limitMs` (-1: no limit), is killed.
BoundedOutput collectBounded(QProcess& process, int limitMs, qsizetype maxBytes);

}  // namespace corvantis
