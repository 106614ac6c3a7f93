#pragma once

#include <QWidget>
#include <vector>

class QComboBox;
class QLineEdit;

namespace corvantis {

class ContentView;
class NavButton;

// The fixed left column: brand, page navigation, the profile picker with the new-profile row, and
// the engine card at the bottom.
class Sidebar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int width = 218;

    explicit Sidebar(ContentView& window, QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* buildBrand();
    QWidget* buildNewProfileRow();
    void showProfiles();
    void showPage(const QString& page);
    void profileChosen(int index);

    ContentView& window_;
    std::vector<NavButton*> nav_;
    QComboBox* picker_ = nullptr;
    QLineEdit* newProfile_ = nullptr;
};

}  // namespace corvantis
