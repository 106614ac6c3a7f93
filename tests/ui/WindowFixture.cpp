/*
 * Builds the real window on fakes and plays the user's part for the UI tests. The constructor
 * points the data folders at a temp dir, builds the fake platform, then the model and the view on
 * top of it; the helpers change rules through the store and feed key events into the fake local
 * monitor. Sheets and editors are deleted through Qt's deferred deletion, so tests run settle()
 * before they check that something is gone.
 */
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include "FakePlatform.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"
#include "rules/RulesPage.h"
#include "theme/Theme.h"

namespace corvantis {

void ensureApplication() {
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "ui_tests";
        // Static because QApplication keeps references to argc and argv for as long as it lives,
        // and this one lives to the end of the process.
        static char* argv[] = {name, nullptr};
        // Never destroyed: tearing Qt down during exit races its own statics.
        static auto* app = new QApplication(argc, argv);
        Theme::apply(*app);
    }
}

Window::Window(bool granted) {
    ensureApplication();
    // Set before the model is built, so that whatever it reads or writes at startup lands in the
    // temp dir and not in the user's own folders.
    qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
    auto platform = makeFakePlatform();
    // Borrowed before the platform moves into the model; not to be used once model_ is reset.
    permissions_ = static_cast<FakePermissions*>(platform->permissions.get());
    localMonitor_ = static_cast<FakeLocalEventMonitor*>(platform->localMonitor.get());
    permissions_->grantAll(granted);
    model_ = std::make_unique<AppModel>(std::move(platform));
    view_ = std::make_unique<ContentView>(*model_);
}

Window::~Window() {
    // The view was built on a reference to the model, so it goes first, and settle() clears its
    // leftover deletions while the model still exists.
    view_.reset();
    settle();
    model_.reset();
}

void Window::show() {
    view_->show();
    QCoreApplication::processEvents();
}

QString Window::text(const QString& labelName) const {
    auto* label = find<QLabel>(labelName);
    // A missing label gives a text that names it, so a failed comparison tells which label was not
    // found.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(labelName);
}

void Window::setRules(const std::vector<Rule>& rules) {
    store().modify([&](Configuration& config) {
        for (Profile& profile : config.profiles) {
            if (profile.id == config.selectedProfile) {
                profile.rules = rules;
            }
        }
    });
}

void Window::select(const Uuid& id) {
    view_->setSelected(id);
}

RuleEditor* Window::editor() const {
    // A window not shown yet builds no page; on Rules, asking for its editor builds it.
    if (view_->page() == ContentView::rulesPage) {
        view_->setPage(ContentView::rulesPage);
    }
    auto* rules = view_->findChild<RulesPage*>();
    return rules ? rules->editor() : nullptr;
}

RecorderSheet* Window::sheet() const {
    RuleEditor* open = editor();
    return open ? open->recorder() : nullptr;
}

void Window::settle() {
    // processEvents() alone does not run deferred deletions posted outside an event loop, so they
    // are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void Window::pressKey(std::int64_t code, std::uint64_t flags) {
    KeyboardEvent down;
    down.type = KeyboardEvent::keyDown;
    down.keycode = code;
    down.flags = flags;
    localMonitor_->feed(down);
    KeyboardEvent up = down;
    up.type = KeyboardEvent::keyUp;
    localMonitor_->feed(up);
}

void Window::pressMedia(std::int64_t type) {
    KeyboardEvent down;
    down.type = KeyboardEvent::systemDefined;
    down.subtype = KeyboardEvent::mediaSubtype;
    // The key goes above bit 16 and the press or release mark into bits 8 to 15: type 16 gives
    // 0x100A00 going down and 0x100B00 coming up.
    down.data1 = (type << 16) | (0x0A << 8);
    localMonitor_->feed(down);
    KeyboardEvent up = down;
    up.data1 = (type << 16) | (0x0B << 8);
    localMonitor_->feed(up);
}

QWidget* deletionQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("deletionQuestion") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

bool answerDeletion(bool confirm) {
    QWidget* question = deletionQuestion();
    if (!question) {
        return false;
    }
    auto* button = question->findChild<QAbstractButton*>(confirm ? QStringLiteral("confirmDeleteButton")
                                                                 : QStringLiteral("keepButton"));
    if (!button) {
        return false;
    }
    button->click();
    // The click may close the question by deferred deletion; settling here lets the caller check
    // the result at once.
    Window::settle();
    return true;
}

Rule makeRule(const std::string& name, std::optional<Trigger> trigger, bool enabled, Action action) {
    Rule rule;
    rule.name = name;
    rule.trigger = trigger;
    rule.enabled = enabled;
    rule.action = action;
    return rule;
}

}  // namespace corvantis
