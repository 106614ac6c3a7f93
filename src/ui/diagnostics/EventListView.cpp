#include "diagnostics/EventListView.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <algorithm>

#include "diagnostics/EventListModel.h"
#include "theme/Theme.h"

namespace corvantis {

namespace {

// A double-clicked line opens in a read-only field, so that part of it can be selected and copied.
class ReadOnlyLineDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* field = new QLineEdit(parent);
        field->setReadOnly(true);
        field->setFrame(false);
        field->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0px; border-radius: 0px; }"));
        return field;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* field = static_cast<QLineEdit*>(editor);
        field->setText(index.data().toString());
        field->selectAll();
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}
};

}  // namespace

EventListView::EventListView(QWidget* parent) : QListView(parent), lines_(new EventListModel(this)) {
    setModel(lines_);
    setFont(Theme::monospace(12));
    // Identical heights let the view lay out 150 lines without measuring each one.
    setUniformItemSizes(true);
    // Qt puts the spacing on both sides of an item: 3 + 3 keeps the lines 6 apart.
    setSpacing(3);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new ReadOnlyLineDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideNone);
    auto restyle = [this] {
        setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; outline: none; }"
                                     "QListView::item { padding: 0px; }"
                                     "QListView::item:selected { background: %1; color: %2; }")
                          .arg(Theme::css(Theme::accent(0.22)), Theme::css(Theme::primaryText())));
    };
    restyle();
    Theme::follow(this, restyle);

    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("copyEventsAction"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &EventListView::copySelection);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QString EventListView::selectedText() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList texts;
    for (const QModelIndex& index : selected) {
        texts.append(index.data().toString());
    }
    return texts.join(QLatin1Char('\n'));
}

void EventListView::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

}  // namespace corvantis
