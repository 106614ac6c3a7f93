#pragma once

#include <QString>
#include <stdexcept>

namespace corvantis {

// A system action that could not be carried out. `message` is shown to the user as it is,
// after the rule's name.
class ActionFailure : public std::runtime_error {
  public:
    explicit ActionFailure(const QString& text) : std::runtime_error(text.toStdString()), message(text) {}

    const QString& description() const { return message; }

    QString message;
};

}  // namespace corvantis
