#pragma once

#include <QObject>
#include <vector>

namespace corvantis {

class KeyCap;

// Keys laid out in rows that take one Tab stop together: Tab enters at the last key used and leaves
// the group, the arrow keys move between its keys (up and down to the nearest key of the next row),
// Home and End go to the ends of a row. GNOME's and KDE's on-screen keyboards and grids work this way.
class KeyGroup : public QObject {
    Q_OBJECT

  public:
    explicit KeyGroup(QObject* parent = nullptr);

    // Rows in reading order; the first key is where Tab enters until another is used.
    void addRow(const std::vector<KeyCap*>& keys);
    // The key Tab enters at.
    KeyCap* entry() const { return entry_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setEntry(KeyCap* key);
    // The key an arrow from (row, column) leads to, or none at the group's edge.
    KeyCap* neighbour(std::size_t row, std::size_t column, int key) const;
    bool find(const KeyCap* key, std::size_t& row, std::size_t& column) const;

    std::vector<std::vector<KeyCap*>> rows_;
    KeyCap* entry_ = nullptr;
};

}  // namespace corvantis
