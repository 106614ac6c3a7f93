/*
 * Lays out a PrivacyHelp as a dialog: its title, a label for each step, then the commands in a
 * read-only box. Copying goes through commandText(), which reads the box back, so the clipboard
 * gets the commands shown. The help object is used only while the dialog is built.
 */
#include "PrivacyHelpDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Theme.h"

namespace corvantis {

PrivacyHelpDialog::PrivacyHelpDialog(const PrivacyHelp& help, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("privacyHelpDialog"));
    setWindowTitle(help.title);
    setMinimumWidth(620);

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

    commands_ = new QPlainTextEdit(this);
    commands_->setObjectName(QStringLiteral("privacyHelpCommands"));
    commands_->setReadOnly(true);
    commands_->setFont(Theme::monospace(10));
    commands_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    commands_->setPlainText(help.commands.join(QLatin1Char('\n')));
    commands_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; "
                       "border-radius: 7px; padding: 6px; }")
            .arg(Theme::css(Theme::controlBackground()), Theme::css(Theme::separator())));
    // The two extra lines leave room for commands that wrap: three commands give 5 lines, and at a
    // line spacing of 15 that makes 5 * 15 + 16 = 91 pixels. The font has to be set before this,
    // as the height follows from it.
    const int lines = static_cast<int>(help.commands.size()) + 2;
    commands_->setMinimumHeight(QFontMetrics(commands_->font()).lineSpacing() * lines + 16);
    column->addWidget(commands_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // ActionRole neither accepts nor rejects, so the dialog stays open after copying.
    auto* copy = buttons->addButton(QStringLiteral("Copy commands"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyCommandsButton"));
    connect(copy, &QPushButton::clicked, this, &PrivacyHelpDialog::copyCommands);
    // The Close button has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
}

QString PrivacyHelpDialog::commandText() const {
    // Line breaks made by wrapping are not part of the plain text, so a long command stays one
    // line. The added newline ends the last command as the join ended the others.
    return commands_->toPlainText() + QLatin1Char('\n');
}

void PrivacyHelpDialog::copyCommands() {
    QGuiApplication::clipboard()->setText(commandText());
}

}  // namespace corvantis
