/*
 * Each job becomes an event for an object on the thread, whose event loop runs it.
 */
#include "SerialWorker.h"

#include <QMetaObject>

namespace corvantis {

SerialWorker::SerialWorker(const QString& name) : context_(new QObject) {
    thread_.setObjectName(name);
    context_->moveToThread(&thread_);
    // Qt performs deferred deletions as the thread ends, which frees the context.
    QObject::connect(&thread_, &QThread::finished, context_, &QObject::deleteLater);
    thread_.start();
}

SerialWorker::~SerialWorker() {
    thread_.quit();
    thread_.wait();
}

void SerialWorker::post(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

}  // namespace corvantis
