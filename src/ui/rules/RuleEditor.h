#pragma once

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <vector>

#include "Rule.h"
#include "Trigger.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvantis {

class ActionTile;
class AppModel;
class EventEngine;
class IconText;
class RecorderSheet;
class ScopeSection;
class Store;
class ToggleSwitch;
class TriggerTile;

// Edits the one selected rule. Every change is written straight through to the store; the editor keeps
// no copy beyond the value it was last handed, and explains in one line what still keeps the rule off.
class RuleEditor : public QScrollArea {
    Q_OBJECT

  public:
    // `model` names the applications a rule is for, and tells whether the focus can be followed.
    RuleEditor(const Rule& rule, Store& store, EventEngine& engine, AppModel& model,
               std::function<void()> onDelete, QWidget* parent = nullptr);
    ~RuleEditor() override;

    const Uuid& ruleId() const { return rule_.id; }
    const Rule& rule() const { return rule_; }
    // The current value of the same rule (the page hands it in after every change of the store).
    void setRule(const Rule& rule);

    const QString& category() const { return category_; }
    void setCategory(const QString& category);

    // Called by the recorder sheets' "이 키로 설정".
    void setTrigger(const Trigger& trigger, bool output);

    void openSourceRecorder();
    void openOutputRecorder();
    // Closes an open recorder sheet (which stops its recording).
    void closeRecorder();
    RecorderSheet* recorder() const;
    ScopeSection* scope() const { return scope_; }

  signals:
    // "시험 실행": the rule's action, once, now, whether the rule is on or not.
    void tryRequested(const Rule& rule);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildKeySection(QWidget* parent);
    QWidget* buildActionSection(QWidget* parent);
    QWidget* buildScopeSection(QWidget* parent);
    QWidget* buildFooter(QWidget* parent);
    QWidget* sectionTitle(const QString& symbol, const QString& text, QWidget* parent);
    void rebuildGrid();
    void placeHeader();
    void openRecorder(bool output);
    void askToDelete();

    // The rule of the selected profile with this editor's id, or the editor's own copy.
    Rule live() const;
    void write(const std::function<void(Rule&)>& change);

    void redraw();

    Rule rule_;
    Store& store_;
    EventEngine& engine_;
    AppModel& model_;
    std::function<void()> onDelete_;
    QString category_;
    QPointer<RecorderSheet> recorder_;

    QWidget* header_ = nullptr;
    ToggleSwitch* enabledSwitch_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    TriggerTile* triggerTile_ = nullptr;
    QComboBox* categoryPicker_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    std::vector<ActionTile*> tiles_;
    IconText* currentAction_ = nullptr;
    QPushButton* tryButton_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QLabel* hint_ = nullptr;
    ScopeSection* scope_ = nullptr;
    IconText* conflictWarning_ = nullptr;
    QLabel* sameKeyError_ = nullptr;
    IconText* stateLine_ = nullptr;
};

}  // namespace corvantis
