#pragma once

#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace corvantis {

// One titled group of the Settings page: the title above a rounded box that holds the controls.
class SettingsGroup : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsGroup(const QString& title, QWidget* parent = nullptr);

    // Where the group's controls go, top to bottom.
    QVBoxLayout* body() const { return body_; }
    QWidget* box() const { return box_; }
    // Adds a caption in the secondary colour under the controls.
    void addCaption(const QString& text);

  private:
    QWidget* box_;
    QVBoxLayout* body_;
};

}  // namespace corvantis
