#include "widgets/DeletionQuestion.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <utility>

namespace corvantis {

QMessageBox* DeletionQuestion::ask(QWidget* parent, std::function<void()> onDelete) const {
    // The question as its heading and what it deletes under it, as GNOME's and KDE's dialogs put it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
    box->setInformativeText(text);
    box->setObjectName(QStringLiteral("deletionQuestion"));
    if (auto* heading = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        QFont font = heading->font();
        font.setPointSizeF(font.pointSizeF() * 1.2);
        font.setWeight(QFont::DemiBold);
        heading->setFont(font);
    }
    if (auto* details = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        // Wide enough for a long name in two or three lines rather than a column of words.
        details->setMinimumWidth(360);
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* keepButton = box->addButton(keep, QMessageBox::RejectRole);
    keepButton->setObjectName(QStringLiteral("keepButton"));
    QPushButton* deleteButton = box->addButton(remove, QMessageBox::DestructiveRole);
    deleteButton->setObjectName(QStringLiteral("confirmDeleteButton"));
    deleteButton->setProperty("destructive", true);
    // Polished already when added: the style sheet's red comes with a second polish.
    deleteButton->style()->unpolish(deleteButton);
    deleteButton->style()->polish(deleteButton);
    box->setDefaultButton(keepButton);
    box->setEscapeButton(keepButton);
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [deleteButton, onDelete = std::move(onDelete)](QAbstractButton* clicked) {
                         if (clicked == deleteButton && onDelete) {
                             onDelete();
                         }
                     });
    box->open();
    return box;
}

}  // namespace corvantis
