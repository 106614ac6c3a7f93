#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <array>
#include <optional>
#include <utility>

#include "widgets/ShapedText.h"

namespace corvantis {

// A label whose text wraps, and which is cheap to lay out. A plain label shapes its whole text again
// for every size it is asked: at least five times for its size hints, and again for each width a
// layout tries. This one shapes a plain text once, breaks it into lines at each width asked, and
// remembers its hints and its height for the last few widths. Its answers are the plain label's
// (rich or selectable text is measured the plain label's way), and they are dropped whenever what they
// depend on changes (text, font, margins, alignment, sizes, screen).
class WrappedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

  protected:
    bool event(QEvent* event) override;

  private:
    // What the answers depend on besides the width.
    struct Basis {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        Qt::Alignment alignment;
        bool wordWrap = false;
        QSize minimumSize;
        QSize maximumSize;
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextInteractionFlags interaction;
        Qt::FocusPolicy focus = Qt::NoFocus;
        const QWidget* buddy = nullptr;
        bool operator==(const Basis&) const = default;
    };
    struct Hints {
        QSize preferred;
        QSize minimum;
    };
    Basis basis() const;
    void refresh() const;
    void forget() const;
    bool measuresItself() const;
    Hints hints() const;
    QSize sizeAt(int width) const;

    static constexpr int remembered = 4;
    mutable Basis basis_;
    mutable bool selfMeasured_ = false;
    mutable std::optional<ShapedText> shaped_;
    mutable std::optional<Hints> hints_;
    mutable std::array<std::pair<int, int>, remembered> heights_{};  // width, height
    mutable int known_ = 0;
    mutable int nextSlot_ = 0;
};

}  // namespace corvantis
