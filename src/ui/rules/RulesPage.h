#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "Uuid.h"

class QLabel;
class QScrollArea;
class QStackedWidget;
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
    void orderTabStops();
    void redraw();
    void showRows();
    void showEditor();
    void dropEditor();
    void deleteRule(const Uuid& id);

    ContentView& window_;
    QLabel* count_ = nullptr;
    QWidget* addButton_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<RuleRow*> rows_;
    QStackedWidget* editorColumn_ = nullptr;
    QWidget* placeholder_ = nullptr;
    QPointer<RuleEditor> editor_;
};

}  // namespace corvantis
