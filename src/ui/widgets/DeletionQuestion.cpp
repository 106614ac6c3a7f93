#include "widgets/DeletionQuestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace corvantis {

QMessageBox* DeletionQuestion::ask(QWidget* parent, std::function<void()> onDelete) const {
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
    box->setObjectName(QStringLiteral("deletionQuestion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* keepButton = box->addButton(keep, QMessageBox::RejectRole);
    keepButton->setObjectName(QStringLiteral("keepButton"));
    QPushButton* deleteButton = box->addButton(remove, QMessageBox::DestructiveRole);
    deleteButton->setObjectName(QStringLiteral("confirmDeleteButton"));
    deleteButton->setProperty("destructive", true);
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
