#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "Uuid.h"

class QAction;
class QMenuBar;
class QStackedWidget;

namespace corvantis {

class AppModel;
class DisplayController;
class EventEngine;
class LoginController;
class Sidebar;
class Store;

// The main window: the sidebar on the left; on the right the page header, the warning banner of the
// Rules page, the current page and the notice footer. It keeps no configuration of its own and redraws
// from the signals of the model and its components.
class ContentView : public QWidget {
    Q_OBJECT

  public:
    static inline const QString rulesPage = QStringLiteral("Rules");
    static inline const QString setupPage = QStringLiteral("Setup");
    static inline const QString diagnosticsPage = QStringLiteral("Diagnostics");
    static inline const QString settingsPage = QStringLiteral("Settings");

    explicit ContentView(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return model_; }
    Store& store() const;
    EventEngine& engine() const;
    DisplayController& displays() const;
    LoginController& login() const;

    const QString& page() const { return page_; }
    // Any identifier other than Setup, Diagnostics and Settings shows the rules page.
    void setPage(const QString& page);

    // The rule open in the editor; none closes the editor.
    const std::optional<Uuid>& selected() const { return selected_; }
    void setSelected(const std::optional<Uuid>& id);
    void closeEditor() { setSelected(std::nullopt); }

    // Appends a profile named `typed` ("Untitled" when empty, spaces kept) and makes it active.
    void createProfile(const QString& typed);
    // Inverts the pause switch and hands it to the engine at once.
    void togglePause();
    // The engine card's button: starts a stopped engine, otherwise pauses or resumes.
    void engineButtonPressed();

    QAction* pauseAction() const { return pauseAction_; }
    // Without a tray item the window carries the application menu ("Pause / resume remapping", quit),
    // so pausing and quitting stay visible.
    void showApplicationMenu();
    QMenuBar* applicationMenu() const { return menuBar_; }

    static QString sidebarLabel(const QString& page);
    static QString pageTitle(const QString& page);
    static QString headerTitle(const QString& page);
    static QString subtitle(const QString& page);
    static QString symbol(const QString& page);

    // Whether the window has drawn itself at least once.
    bool painted() const { return painted_; }

  signals:
    void pageChanged(const QString& page);
    // Once, after the first paint: work that the first picture does not need waits for it.
    void firstPainted();
    void selectedChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    enum PageIndex { rulesIndex, setupIndex, diagnosticsIndex, settingsIndex, pageCount };

    QWidget* buildRightColumn();
    static PageIndex indexOf(const QString& page);
    QWidget* buildPage(PageIndex index);
    // Shows the current page, building it first if it has not been shown before.
    void showPage();
    // A new page of type Page inside a scroll area of its own.
    template <typename Page>
    QWidget* scrolled();
    void configChanged();

    AppModel& model_;
    QString page_ = rulesPage;
    std::optional<Uuid> selected_;
    Uuid shownProfile_;

    Sidebar* sidebar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::array<QWidget*, pageCount> built_{};
    QAction* pauseAction_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    bool painted_ = false;
};

}  // namespace corvantis
