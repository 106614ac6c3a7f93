#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <array>
#include <utility>

#include "Rule.h"
#include "theme/Theme.h"

namespace corvantis {

// One rule in the list: state icon, name, key, action and, when another enabled rule claims the same
// key, the blocked line. The selected row is tinted with the accent colour. The row draws its lines
// itself and is as tall as its wrapped name needs: a list of 500 rules is 500 of these, so a row holds
// no child widgets, shapes each line once per text, and changes nothing when handed what it shows.
class RuleRow : public QAbstractButton {
    Q_OBJECT

  public:
    explicit RuleRow(QWidget* parent = nullptr);
    ~RuleRow() override;

    // Shows `rule`; returns whether anything it shows changed. `scope`: the line naming the
    // applications of a rule for applications; empty for every application.
    bool setContents(const Rule& rule, bool conflicting, bool selected, const QString& scope = {});
    const Uuid& ruleId() const { return shown_.id; }
    bool isSelected() const { return selected_; }
    // What it shows, line by line, and the symbol of its icon.
    const QString& nameText() const { return lines_[nameLine].text; }
    const QString& triggerText() const { return lines_[triggerLine].text; }
    const QString& actionText() const { return lines_[actionLine].text; }
    const QString& scopeText() const { return lines_[scopeLine].text; }
    bool conflictShown() const { return conflicting_; }
    QString symbol() const;
    // How many lines the name takes at the row's width.
    int nameLineCount() const;
    // What a screen reader hears after the rule's name: key, action, on or off, and a conflict.
    static QString describe(const Rule& rule, bool conflicting, const QString& scope = {});

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    enum LineIndex { nameLine, triggerLine, actionLine, scopeLine, conflictLine, lineCount };
    // One text of the row, shaped once when first laid out, then only broken into lines again at
    // another width: the layout session stays open (and keeps its glyphs) until the text changes.
    struct Line {
        QString text;
        Theme::Role colour = Theme::secondaryText;
        QTextLayout layout;
        qreal leading = 0;
        bool shaping = false;
        int width = -1;
        int height = 0;
    };
    void setLine(LineIndex index, const QString& text, const QFont& font);
    void restyleLines();
    void forgetHeights();
    // Whether a line is drawn: the scope and the conflict lines only when there is one.
    bool lineShown(int index) const;
    static int textWidth(int rowWidth);
    int lineHeight(LineIndex index, int width) const;
    static int layOut(Line& line, int width);

    Rule shown_;
    bool filled_ = false;
    bool conflicting_ = false;
    QString scope_;
    bool selected_ = false;
    mutable std::array<Line, lineCount> lines_;
    // The heights of the last widths asked: laying the list out asks the same few widths again and again.
    mutable std::array<std::pair<int, int>, 4> heights_{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    mutable int nextHeight_ = 0;
};

}  // namespace corvantis
