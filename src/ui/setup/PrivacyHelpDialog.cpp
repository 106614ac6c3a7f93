/*
 * Lays out a PrivacyHelp once, in the constructor: title, one label for each step, the commands in
 * a framed box, then the buttons. The texts are copied into labels and commandText_, so the help
 * passed in need not outlive the call. With no commands the box is hidden and the copy button is
 * never made.
 */
#include "setup/PrivacyHelpDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "theme/Theme.h"

namespace corvantis {

PrivacyHelpDialog::PrivacyHelpDialog(const PrivacyHelp& help, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("privacyHelpDialog"));
    setWindowTitle(help.title);
    setMinimumWidth(720);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(10);

    auto* title = new QLabel(help.title, this);
    title->setObjectName(QStringLiteral("privacyHelpTitle"));
    Theme::makeHeadline(title, 14);
    column->addWidget(title);

    for (const QString& step : help.steps) {
        auto* line = new QLabel(step, this);
        line->setObjectName(QStringLiteral("privacyHelpStep"));
        line->setWordWrap(true);
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(line);
    }

    // A label rather than an editor: it wraps a long command to its full height, and the text
    // can still be selected and copied piece by piece.
    commandText_ = help.commands.join(QLatin1Char('\n')) + QLatin1Char('\n');
    // The label leaves out the newline that ends commandText_, which would show as an empty last
    // line. Commands "a" and "b" show as two lines here and are copied as "a", newline, "b",
    // newline.
    commands_ = new QLabel(help.commands.join(QLatin1Char('\n')), this);
    commands_->setObjectName(QStringLiteral("privacyHelpCommands"));
    commands_->setFont(Theme::monospace(10));
    commands_->setWordWrap(true);
    // Plain text keeps the line breaks and stops QLabel from guessing that a command is rich text.
    commands_->setTextFormat(Qt::PlainText);
    commands_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto styleCommands = [this] {
        commands_->setStyleSheet(
            QStringLiteral("QLabel { background: %1; border: 1px solid %2; "
                           "border-radius: 7px; padding: 10px; }")
                .arg(Theme::css(Theme::controlBackground()), Theme::css(Theme::separator())));
    };
    styleCommands();
    // The style sheet has the colours written into it as text, so it is built again when the theme
    // changes.
    Theme::follow(commands_, styleCommands);
    column->addWidget(commands_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    if (help.commands.isEmpty()) {
        // Nothing to run: no empty box, and nothing to copy.
        commands_->hide();
    } else {
        // A button with the action role leaves the dialog open, so the steps can still be read
        // after copying.
        auto* copy = buttons->addButton(QStringLiteral("Copy commands"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("copyCommandsButton"));
        connect(copy, &QPushButton::clicked, this, &PrivacyHelpDialog::copyCommands);
    }
    // The Close button has the reject role, so the box reports it through rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addStretch(1);
    column->addWidget(buttons);
}

QString PrivacyHelpDialog::commandText() const {
    return commandText_;
}

void PrivacyHelpDialog::copyCommands() {
    QGuiApplication::clipboard()->setText(commandText());
}

}  // namespace corvantis
