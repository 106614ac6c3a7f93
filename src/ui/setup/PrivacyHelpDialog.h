#pragma once

#include <QDialog>

#include "setup/PrivacyHelp.h"

class QLabel;

namespace corvantis {

// Shows how to grant one permission on this desktop, with the commands in a box the user can copy
// from and a button that puts them all on the clipboard.
class PrivacyHelpDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PrivacyHelpDialog(const PrivacyHelp& help, QWidget* parent = nullptr);

    // The commands, one per line, as "Copy commands" puts them on the clipboard.
    QString commandText() const;

  private:
    void copyCommands();

    QString commandText_;
    QLabel* commands_ = nullptr;
};

}  // namespace corvantis
