#include "WrappedLabel.h"

#include <QEvent>

namespace corvantis {

WrappedLabel::WrappedLabel(QWidget* parent) : WrappedLabel(QString(), parent) {}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Basis WrappedLabel::basis() const {
    return {text(), font(), contentsMargins(), margin(), indent(), alignment(), wordWrap()};
}

int WrappedLabel::heightForWidth(int width) const {
    Basis now = basis();
    if (!(now == basis_)) {
        basis_ = std::move(now);
        forget();
    }
    for (int i = 0; i < known_; ++i) {
        if (heights_[i].first == width) {
            return heights_[i].second;
        }
    }
    const int height = QLabel::heightForWidth(width);
    heights_[nextSlot_] = {width, height};
    nextSlot_ = (nextSlot_ + 1) % remembered;
    known_ = std::min(known_ + 1, remembered);
    return height;
}

bool WrappedLabel::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Polish:
        case QEvent::ScreenChangeInternal:
        case QEvent::ContentsRectChange:
            forget();
            break;
        default:
            break;
    }
    return QLabel::event(event);
}

}  // namespace corvantis
