#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <array>
#include <utility>

namespace corvantis {

// A label whose text wraps, and which remembers its height for the last few widths it was asked about.
// Nested layouts ask every wrapped label for its height at the same width several times while a page
// is built, and a plain label lays its whole text out again for each question. The answers are dropped
// whenever what they depend on changes (text, font, margins, alignment, screen).
class WrappedLabel : public QLabel {
    Q_OBJECT

  public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    explicit WrappedLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

  protected:
    bool event(QEvent* event) override;

  private:
    // What a height depends on besides the width.
    struct Basis {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        bool wordWrap = false;
        bool operator==(const Basis&) const = default;
    };
    Basis basis() const;
    void forget() const {
        known_ = 0;
        nextSlot_ = 0;
    }

    static constexpr int remembered = 4;
    mutable Basis basis_;
    mutable std::array<std::pair<int, int>, remembered> heights_{};  // width, height
    mutable int known_ = 0;
    mutable int nextSlot_ = 0;
};

}  // namespace corvantis
