#include "rules/KeyGroup.h"

#include <QKeyEvent>
#include <cmath>
#include <limits>

#include "rules/KeyCap.h"

namespace corvantis {

KeyGroup::KeyGroup(QObject* parent) : QObject(parent) {}

void KeyGroup::addRow(const std::vector<KeyCap*>& keys) {
    if (keys.empty()) {
        return;
    }
    rows_.push_back(keys);
    for (KeyCap* key : keys) {
        key->installEventFilter(this);
        key->setFocusPolicy(Qt::ClickFocus);
    }
    if (!entry_) {
        setEntry(keys.front());
    }
}

void KeyGroup::setEntry(KeyCap* key) {
    if (entry_ == key) {
        return;
    }
    if (entry_) {
        entry_->setFocusPolicy(Qt::ClickFocus);
    }
    entry_ = key;
    entry_->setFocusPolicy(Qt::StrongFocus);
}

bool KeyGroup::find(const KeyCap* key, std::size_t& row, std::size_t& column) const {
    for (row = 0; row < rows_.size(); ++row) {
        for (column = 0; column < rows_[row].size(); ++column) {
            if (rows_[row][column] == key) {
                return true;
            }
        }
    }
    return false;
}

KeyCap* KeyGroup::neighbour(std::size_t row, std::size_t column, int key) const {
    const std::vector<KeyCap*>& keys = rows_[row];
    switch (key) {
        case Qt::Key_Left:
            return column > 0 ? keys[column - 1] : nullptr;
        case Qt::Key_Right:
            return column + 1 < keys.size() ? keys[column + 1] : nullptr;
        case Qt::Key_Home:
            return keys.front();
        case Qt::Key_End:
            return keys.back();
        default:
            break;
    }
    const bool up = key == Qt::Key_Up;
    if ((up && row == 0) || (!up && row + 1 >= rows_.size())) {
        return nullptr;
    }
    // Keys differ in width from row to row: the one under the middle of this key is the one below it.
    const std::vector<KeyCap*>& next = rows_[up ? row - 1 : row + 1];
    const double middle = keys[column]->mapToGlobal(keys[column]->rect().center()).x();
    KeyCap* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (KeyCap* candidate : next) {
        const double distance = std::abs(candidate->mapToGlobal(candidate->rect().center()).x() - middle);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

bool KeyGroup::eventFilter(QObject* watched, QEvent* event) {
    auto* key = qobject_cast<KeyCap*>(watched);
    if (!key) {
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        setEntry(key);
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* press = static_cast<QKeyEvent*>(event);
    const int pressed = press->key();
    if (press->modifiers() & ~Qt::KeypadModifier) {
        return false;
    }
    if (pressed != Qt::Key_Left && pressed != Qt::Key_Right && pressed != Qt::Key_Up &&
        pressed != Qt::Key_Down && pressed != Qt::Key_Home && pressed != Qt::Key_End) {
        return false;
    }
    std::size_t row = 0;
    std::size_t column = 0;
    if (find(key, row, column)) {
        if (KeyCap* next = neighbour(row, column, pressed)) {
            next->setFocus(Qt::OtherFocusReason);
        }
    }
    // At an edge the arrow goes nowhere, rather than to whatever control the dialog would pick.
    return true;
}

}  // namespace corvantis
