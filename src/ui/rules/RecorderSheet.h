#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "EventEngine.h"
#include "Trigger.h"

class QLabel;
class QPushButton;

namespace corvantis {

class IconText;
class KeyCap;
class KeyGroup;

// The modal sheet in which the user picks one trigger, by pressing it while the engine records or by
// clicking it on an on-screen keyboard. Nothing reaches the caller until "이 키로 설정".
class RecorderSheet : public QDialog {
    Q_OBJECT

  public:
    using SetHandler = std::function<void(const Trigger&)>;

    // `targetOnly`: choosing the output of a shortcut rule, so only ordinary keys are accepted.
    RecorderSheet(EventEngine& engine, bool targetOnly, SetHandler onSet, QWidget* parent = nullptr);
    ~RecorderSheet() override;

    bool targetOnly() const { return targetOnly_; }
    int tab() const { return tab_; }
    void setTab(int tab);
    const std::optional<Trigger>& draft() const { return draft_; }
    std::uint64_t modifiers() const { return modifiers_; }
    const QString& message() const { return message_; }

    // Clears the message and starts a recording whose capture becomes the draft.
    void begin();

    static QString detailLine(const Trigger& trigger);

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    QWidget* buildHeader();
    QWidget* buildTabPicker();
    QWidget* buildStatusPanel();
    QWidget* buildPressTab();
    QWidget* buildPickTab();
    QWidget* buildKeyRow(const std::vector<std::int64_t>& codes, KeyGroup& group);
    QWidget* buildGrid(const std::vector<KeyCap*>& caps);
    QWidget* buildFooter();
    KeyCap* addKeyCap(const Trigger& trigger, const QString& title, QWidget* parent);

    void received(const Trigger& trigger);
    void pick(const Trigger& trigger);
    void toggleChip(std::uint64_t mask);
    void apply();
    void setDraft(const std::optional<Trigger>& draft);
    void setMessage(const QString& message);
    void stopRecording();

    void redraw();

    QPointer<EventEngine> engine_;
    const bool targetOnly_;
    SetHandler onSet_;
    int tab_ = 0;
    std::optional<Trigger> draft_;
    std::uint64_t modifiers_ = 0;
    QString message_;

    QPushButton* pressSegment_ = nullptr;
    QPushButton* pickSegment_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* detailLabel_ = nullptr;
    QWidget* pressTab_ = nullptr;
    QWidget* pickTab_ = nullptr;
    IconText* headline_ = nullptr;
    QPushButton* restartButton_ = nullptr;
    IconText* noTapLine_ = nullptr;
    std::vector<QPushButton*> chips_;
    std::vector<KeyCap*> rowKeys_;
    std::vector<KeyCap*> fixedKeys_;
    QLabel* messageLabel_ = nullptr;
    QPushButton* setButton_ = nullptr;
};

}  // namespace corvantis
