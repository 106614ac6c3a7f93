#include "shell/ContentView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppModel.h"
#include "EventEngine.h"
#include "Store.h"
#include "diagnostics/DiagnosticsPage.h"
#include "rules/RulesPage.h"
#include "settings/SettingsPage.h"
#include "setup/SetupPage.h"
#include "shell/NoticeFooter.h"
#include "shell/PageHeader.h"
#include "shell/ReturnActivation.h"
#include "shell/Sidebar.h"
#include "shell/WarningBanner.h"
#include "shell/WheelGuard.h"
#include "widgets/Accessibility.h"
#include "widgets/Divider.h"

namespace corvantis {

ContentView::ContentView(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("contentView"));
    WheelGuard::install();
    ReturnActivation::install();
    Accessibility::install();
    setWindowTitle(QStringLiteral("Corvantis"));
    setMinimumSize(1000, 700);
    resize(1120, 760);
    setAutoFillBackground(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sidebar_ = new Sidebar(*this, this);
    row->addWidget(sidebar_);
    row->addWidget(new Divider(Qt::Vertical, this));
    row->addWidget(buildRightColumn(), 1);

    pauseAction_ = new QAction(QStringLiteral("Pause / resume remapping"), this);
    pauseAction_->setObjectName(QStringLiteral("pauseResumeAction"));
    pauseAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    pauseAction_->setShortcutContext(Qt::ApplicationShortcut);
    connect(pauseAction_, &QAction::triggered, this, &ContentView::togglePause);
    addAction(pauseAction_);

    shownProfile_ = store().config().selectedProfile;
    connect(&store(), &Store::configChanged, this, &ContentView::configChanged);
}

void ContentView::showApplicationMenu() {
    if (menuBar_) {
        return;
    }
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("applicationMenu"));
    QMenu* menu = menuBar_->addMenu(QStringLiteral("Corvantis"));
    menu->addAction(pauseAction_);
    menu->addSeparator();
    QAction* quit = menu->addAction(QStringLiteral("Quit Corvantis"));
    connect(quit, &QAction::triggered, qApp, &QApplication::quit);
    layout()->setMenuBar(menuBar_);
}

Store& ContentView::store() const {
    return model_.store();
}
EventEngine& ContentView::engine() const {
    return model_.engine();
}
DisplayController& ContentView::displays() const {
    return model_.displays();
}
LoginController& ContentView::login() const {
    return model_.login();
}

QWidget* ContentView::buildRightColumn() {
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("rightColumn"));
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PageHeader(*this, right));
    column->addWidget(new Divider(Qt::Horizontal, right));
    column->addWidget(new WarningBanner(*this, right));

    // Filled page by page as each is first shown (see showPage).
    pages_ = new QStackedWidget(right);
    pages_->setObjectName(QStringLiteral("pages"));
    column->addWidget(pages_, 1);

    column->addWidget(new Divider(Qt::Horizontal, right));
    column->addWidget(new NoticeFooter(store(), right));
    return right;
}

template <typename Page>
QWidget* ContentView::scrolled() {
    // Made inside the stack it shows in, and its page inside it: a widget moved under another parent
    // takes its style sheet again, down to every label, and the page would be measured once more.
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of its own: Tab goes to the page's controls, and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Taking the page lays it out at the scroll area's size: at the size it will show in, rather than
    // at a new widget's, so that its wrapped texts are measured once, at the width they keep.
    scroll->resize(pages_->size());
    auto* page = new Page(model_, *this, scroll->viewport());
    scroll->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    scroll->setWidget(page);
    return scroll;
}

// Pages are built on their first visit: only the one the window opens on is made (and its fonts
// loaded) before the first paint, which keeps the start quick and the memory of unvisited pages unspent.
QWidget* ContentView::buildPage(PageIndex index) {
    switch (index) {
        case setupIndex:
            return scrolled<SetupPage>();
        case diagnosticsIndex:
            return new DiagnosticsPage(model_, *this, pages_);
        case settingsIndex:
            return scrolled<SettingsPage>();
        case rulesIndex:
        case pageCount:
            break;
    }
    return new RulesPage(*this, pages_);
}

ContentView::PageIndex ContentView::indexOf(const QString& page) {
    if (page == setupPage) {
        return setupIndex;
    }
    if (page == diagnosticsPage) {
        return diagnosticsIndex;
    }
    return page == settingsPage ? settingsIndex : rulesIndex;
}

void ContentView::showPage() {
    QWidget*& shown = built_[indexOf(page_)];
    if (shown == nullptr) {
        shown = buildPage(indexOf(page_));
        pages_->addWidget(shown);
    }
    pages_->setCurrentWidget(shown);
}

void ContentView::setPage(const QString& page) {
    if (page_ == page) {
        showPage();
        return;
    }
    page_ = page;
    engine().cancelRecord();
    showPage();
    emit pageChanged(page_);
}

void ContentView::setSelected(const std::optional<Uuid>& id) {
    if (selected_ == id) {
        return;
    }
    selected_ = id;
    emit selectedChanged();
}

void ContentView::configChanged() {
    model_.refresh();
    const Uuid selectedProfile = store().config().selectedProfile;
    if (selectedProfile != shownProfile_) {
        shownProfile_ = selectedProfile;
        engine().cancelRecord();
        setSelected(std::nullopt);
    }
}

void ContentView::createProfile(const QString& typed) {
    const std::string name = typed.isEmpty() ? std::string("Untitled") : typed.toStdString();
    Profile profile(name);
    const Uuid id = profile.id;
    store().modify([&](Configuration& config) { config.profiles.push_back(profile); });
    store().modify([&](Configuration& config) { config.selectedProfile = id; });
    setSelected(std::nullopt);
}

void ContentView::togglePause() {
    store().setPaused(!store().paused());
    model_.refresh();
}

void ContentView::engineButtonPressed() {
    if (!engine().running()) {
        model_.start();
        return;
    }
    togglePause();
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.setWindowShown(true);
    if (event->spontaneous()) {
        return;
    }
    model_.start();
    // A window opened again starts at the top of its pages, as a new one would.
    for (QWidget* page : built_) {
        if (auto* area = qobject_cast<QScrollArea*>(page)) {
            area->verticalScrollBar()->setValue(0);
        }
    }
    // Decided before the first paint, so the page the window opens on is the only one built.
    setPage(engine().running() ? page_ : setupPage);
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    model_.setWindowShown(false);
    if (!event->spontaneous()) {
        // Closed: what the footer said belonged to that visit. News that comes while the window is
        // away (a rule's action failing from the tray) is what the next opening shows.
        store().setNotice(QString());
    }
}

// The monitor's lines are keystrokes typed anywhere: once the window is closed to the tray, nobody
// will read them.
void ContentView::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    engine().setEvents({});
}

void ContentView::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!painted_) {
        painted_ = true;
        // Queued, so the picture reaches the screen before anything waiting for it runs.
        QMetaObject::invokeMethod(this, &ContentView::firstPainted, Qt::QueuedConnection);
    }
}

namespace {

// The three pages besides Rules, with their texts. Rules (and any unknown page) has its own fallbacks.
struct PageTexts {
    const QString& id;
    const char* label;
    const char* subtitle;
    const char* symbol;
};

const PageTexts* textsOf(const QString& page) {
    static const PageTexts pages[] = {
        {ContentView::setupPage, "권한 설정", "실제 키 변경에 필요한 권한과 지원 범위를 확인하세요.",
         "checkmark.shield"},
        {ContentView::diagnosticsPage, "이벤트 진단", "키보드가 Linux에 전달하는 실제 이벤트를 확인하세요.",
         "waveform.path.ecg"},
        {ContentView::settingsPage, "환경설정", "자동 실행, 음량 간격, 입력 언어와 모니터를 설정하세요.",
         "gearshape"},
    };
    for (const auto& texts : pages) {
        if (texts.id == page)
            return &texts;
    }
    return nullptr;
}

}  // namespace

QString ContentView::sidebarLabel(const QString& page) {
    if (page == rulesPage)
        return QStringLiteral("키 매핑");
    return pageTitle(page);
}

// The header titles of the other pages are their sidebar labels; anything else shows as it is.
QString ContentView::pageTitle(const QString& page) {
    const PageTexts* texts = textsOf(page);
    return texts ? QString::fromUtf8(texts->label) : page;
}

QString ContentView::headerTitle(const QString& page) {
    return page == rulesPage ? QStringLiteral("키보드를 내 방식대로.") : pageTitle(page);
}

QString ContentView::subtitle(const QString& page) {
    const PageTexts* texts = textsOf(page);
    return texts ? QString::fromUtf8(texts->subtitle)
                 : QStringLiteral("키를 누르거나 화면에서 선택하고, 실행할 동작을 연결하세요.");
}

QString ContentView::symbol(const QString& page) {
    const PageTexts* texts = textsOf(page);
    return texts ? QString::fromUtf8(texts->symbol) : QStringLiteral("slider.horizontal.3");
}

}  // namespace corvantis
