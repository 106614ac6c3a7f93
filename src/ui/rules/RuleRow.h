#pragma once

#include <QAbstractButton>

#include "Rule.h"

class QLabel;

namespace corvantis {

// One rule in the list: state icon, name, key, action and, when another enabled rule claims the same
// key, the blocked line. The selected row is tinted with the accent colour.
class RuleRow : public QAbstractButton {
    Q_OBJECT

  public:
    explicit RuleRow(QWidget* parent = nullptr);

    // `scope`: the line naming the applications of a rule for applications; empty for every application.
    void setContents(const Rule& rule, bool conflicting, bool selected, const QString& scope = {});
    const Uuid& ruleId() const { return id_; }
    bool isSelected() const { return selected_; }
    // What a screen reader hears after the rule's name: key, action, on or off, and a conflict.
    static QString describe(const Rule& rule, bool conflicting, const QString& scope = {});

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Uuid id_;
    bool selected_ = false;
    QLabel* icon_;
    QLabel* name_;
    QLabel* trigger_;
    QLabel* action_;
    QLabel* scope_;
    QLabel* conflict_;
};

}  // namespace corvantis
