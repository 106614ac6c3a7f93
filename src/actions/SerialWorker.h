#pragma once

#include <QObject>
#include <QThread>
#include <functional>

namespace corvantis {

// One background thread that runs jobs one at a time, in the order they were posted: for the calls to
// the sound server and the input-method frameworks, which may stall and must not stall the window.
class SerialWorker {
  public:
    explicit SerialWorker(const QString& name);
    // Lets the job that runs finish, drops those still waiting, and ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);

  private:
    QThread thread_;
    // Lives on the worker thread; jobs are queued calls on it.
    QObject* context_;
};

}  // namespace corvantis
