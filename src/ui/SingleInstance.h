#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace corvantis {

// One running program per user: a second launch asks the first, over a socket in the user's runtime
// directory, to bring its window to the front, and then ends instead of starting a second tap.
class SingleInstance : public QObject {
    Q_OBJECT

  public:
    // `name`: the socket's file name inside the runtime directory.
    explicit SingleInstance(const QString& name = QStringLiteral("corvantis-instance"),
                            QObject* parent = nullptr);

    // True when another instance answered and was asked to show itself; this one should end.
    bool handOverToRunning();
    // Starts listening; `onShow` runs each time a later launch asks for the window.
    bool listen(std::function<void()> onShow);

    const QString& socketPath() const { return path_; }

  private:
    QString path_;
    QLocalServer* server_ = nullptr;
    std::function<void()> onShow_;
};

}  // namespace corvantis
