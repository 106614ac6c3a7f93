#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "Uuid.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace corvantis {

class ContentView;
class RuleEditor;
class RuleRow;

// The rules of the selected profile: a header with the count and the add buttons, then either the
// empty state or the rule list beside the editor of the selected rule.
class RulesPage : public QWidget {
    Q_OBJECT

  public:
    explicit RulesPage(ContentView& window, QWidget* parent = nullptr);

    RuleEditor* editor() const;

  private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QWidget* buildRulesAndEditor();
    void addRule();
    void revealSelectedRow();
    void redraw();
    void showRows();
    // Brings rows [from, to) up to the rules, making the rows that do not exist yet.
    void refreshRows(std::size_t from, std::size_t to);
    void dropRowsOfDeletedRules();
    RuleRow* makeRow();
    // Rows in view are brought up to date at once; the rest follow, a batch per turn of the event loop.
    void refreshRowsInView();
    void refreshLater();
    void refreshLaterRows();
    void chainTabStops(std::size_t firstNewRow);
    void showEditor();
    void dropEditor();
    void deleteRule(const Uuid& id);

    ContentView& window_;
    QWidget* header_ = nullptr;
    QLabel* count_ = nullptr;
    QWidget* addButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* emptyState_ = nullptr;
    QWidget* rulesAndEditor_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<RuleRow*> rows_;
    // Rows [0, current_) show the rules as they are; the others are brought up to date later.
    std::size_t current_ = 0;
    Uuid shownProfile_;
    QTimer* laterRows_ = nullptr;
    QStackedWidget* editorColumn_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QPointer<RuleEditor> editor_;
};

}  // namespace corvantis
