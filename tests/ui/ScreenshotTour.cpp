// Draws the main window on the fake platform in the states the README shows, and every page in the
// light and the dark theme at the minimum and a large size, one PNG each, into the folder given as the
// only argument. Run it under a display (e.g. xvfb-run).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "AppModel.h"
#include "EventEngine.h"
#include "FakeApplicationFocus.h"
#include "FakeInstalledApplications.h"
#include "Store.h"
#include "WindowFixture.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"
#include "rules/ScopeSection.h"
#include "theme/Theme.h"

using namespace corvantis;

namespace {

QDir out;

void settleAndWait() {
    for (int i = 0; i < 5; ++i) {
        Window::settle();
    }
}

void save(const QPixmap& pixmap, const QString& name) {
    const QString path = out.filePath(name);
    std::printf("%s %s\n", pixmap.save(path) ? "wrote" : "FAILED", qPrintable(path));
}

// The window dimmed with the sheet laid over its top centre, as a modal sheet looks.
QPixmap withSheet(ContentView& view, QWidget& sheet) {
    QPixmap base = view.grab();
    const QPixmap top = sheet.grab();
    QPainter painter(&base);
    painter.fillRect(base.rect(), QColor(0, 0, 0, 70));
    const QPoint at((base.width() - top.width()) / 2, 36);
    for (int spread = 14; spread > 0; spread -= 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 6));
        painter.drawRoundedRect(QRect(at, top.size()).adjusted(-spread, -spread + 6, spread, spread + 6), 14,
                                14);
    }
    painter.drawPixmap(at, top);
    return base;
}

// The README's pictures: the light theme at the default size.
void readmeShots() {
    Window window(true);
    window.view().resize(1120, 760);
    window.show();
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules-empty.png"));

    window.store().starter();
    std::vector<Rule> rules = window.store().profile().rules;
    window.select(rules.front().id);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules-starter.png"));

    // Two switched-on rules on the same key block each other.
    rules[0].enabled = true;
    rules[1].enabled = true;
    rules[1].trigger = rules[0].trigger;
    window.setRules(rules);
    window.select(rules[1].id);
    settleAndWait();
    window.editor()->ensureWidgetVisible(
        window.editor()->findChild<QWidget*>(QStringLiteral("conflictWarning")));
    settleAndWait();
    save(window.view().grab(), QStringLiteral("editor-conflict.png"));

    // A rule for one application, chosen from the open windows and the installed ones.
    auto& installed = static_cast<FakeInstalledApplications&>(*window.model().platform().applications);
    installed.list = {{"org.gnome.TextEditor", "Text Editor", "accessories-text-editor", ""},
                      {"firefox-esr", "Firefox ESR", "firefox-esr", "firefox-esr"},
                      {"org.gnome.Terminal", "Terminal", "utilities-terminal", ""},
                      {"thunderbird", "Thunderbird", "thunderbird", ""}};
    auto& focus = static_cast<FakeApplicationFocus&>(window.model().focus());
    focus.setOpenWindows({{{"firefox-esr"}, "Mozilla Firefox"}, {{"org.gnome.TextEditor"}, "notes.txt"}});
    window.model().followFocus();
    rules[1].trigger = Trigger(Trigger::Kind::key, 122, 0);
    rules[1].action = Action::copy;
    rules[1].applications = {"org.gnome.TextEditor"};
    window.setRules(rules);
    window.select(rules[1].id);
    settleAndWait();
    window.editor()->ensureWidgetVisible(
        window.editor()->findChild<QWidget*>(QStringLiteral("scopeSection")));
    settleAndWait();
    save(window.view().grab(), QStringLiteral("editor-scope.png"));
    window.editor()->scope()->chooseApplication();
    settleAndWait();
    save(withSheet(window.view(), *window.editor()->scope()->picker()),
         QStringLiteral("application-picker.png"));
    window.editor()->scope()->picker()->reject();
    settleAndWait();

    window.editor()->openSourceRecorder();
    settleAndWait();
    RecorderSheet* sheet = window.sheet();
    save(withSheet(window.view(), *sheet), QStringLiteral("recorder-press.png"));

    sheet->setTab(1);
    sheet->findChild<QAbstractButton*>(QStringLiteral("chip_100000"))->click();
    sheet->findChild<QAbstractButton*>(QStringLiteral("key_96"))->click();
    settleAndWait();
    save(withSheet(window.view(), *sheet), QStringLiteral("recorder-pick.png"));
    sheet->reject();
    settleAndWait();

    window.view().setPage(ContentView::diagnosticsPage);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("diagnostics.png"));
    window.view().setPage(ContentView::settingsPage);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("settings.png"));

    // Without the permissions: the banner, the card asking for setup and a rule still waiting for its key.
    Window bare(false);
    bare.view().resize(1120, 760);
    bare.show();
    settleAndWait();
    save(bare.view().grab(), QStringLiteral("setup.png"));
    bare.view().setPage(ContentView::rulesPage);
    bare.select(bare.store().add());
    settleAndWait();
    save(bare.view().grab(), QStringLiteral("rules-setup-required.png"));
}

// Every page in one scheme at one size, named page-scheme-WxH.png.
void pageShots(Theme::Scheme scheme, QSize size) {
    Theme::setScheme(scheme);
    Theme::apply(*qApp);
    const QString suffix =
        QStringLiteral("-%1-%2x%3.png")
            .arg(scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
            .arg(size.width())
            .arg(size.height());
    {
        // Without the permissions: Setup as the window opens, then the Rules page with its banner.
        Window bare(false);
        bare.view().resize(size);
        bare.show();
        settleAndWait();
        save(bare.view().grab(), QStringLiteral("setup") + suffix);
        bare.store().starter();
        bare.view().setPage(ContentView::rulesPage);
        bare.select(bare.store().profile().rules.front().id);
        settleAndWait();
        save(bare.view().grab(), QStringLiteral("rules-setup-required") + suffix);
        // The monitor switched on with no tap to feed it.
        bare.engine().setMonitoring(true);
        bare.view().setPage(ContentView::diagnosticsPage);
        settleAndWait();
        save(bare.view().grab(), QStringLiteral("diagnostics-no-tap") + suffix);
    }
    Window window(true);
    window.view().resize(size);
    window.show();
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules-empty") + suffix);
    window.store().starter();
    std::vector<Rule> rules = window.store().profile().rules;
    rules[1].trigger = Trigger(Trigger::Kind::key, 96, 0);
    rules[1].enabled = true;
    window.setRules(rules);
    window.select(rules[1].id);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules") + suffix);
    // The keyboard focus on the key tile, as after Tab.
    QApplication::setActiveWindow(&window.view());
    window.editor()->findChild<QWidget*>(QStringLiteral("triggerTile"))->setFocus(Qt::TabFocusReason);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules-focus") + suffix);
    // And on a blue button, whose ring must stand out from its fill and from the page.
    window.editor()->findChild<QWidget*>(QStringLiteral("recordButton"))->setFocus(Qt::TabFocusReason);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("rules-focus-prominent") + suffix);
    window.editor()->openSourceRecorder();
    settleAndWait();
    RecorderSheet* sheet = window.sheet();
    sheet->setTab(1);
    sheet->findChild<QAbstractButton*>(QStringLiteral("chip_100000"))->click();
    sheet->findChild<QAbstractButton*>(QStringLiteral("key_96"))->click();
    settleAndWait();
    save(withSheet(window.view(), *sheet), QStringLiteral("recorder") + suffix);
    sheet->reject();
    settleAndWait();
    window.view().setPage(ContentView::diagnosticsPage);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("diagnostics") + suffix);
    window.view().setPage(ContentView::settingsPage);
    settleAndWait();
    save(window.view().grab(), QStringLiteral("settings") + suffix);

    // Deleting a profile asks first.
    window.view().createProfile(QStringLiteral("Work"));
    window.view().setPage(ContentView::settingsPage);
    window.find<QAbstractButton>(QStringLiteral("deleteProfileButton"))->click();
    settleAndWait();
    if (QWidget* question = deletionQuestion()) {
        save(withSheet(window.view(), *question), QStringLiteral("delete-profile") + suffix);
        answerDeletion(false);
    }
}

// A long list: a name wrapped to four lines, two rules blocking each other, the keyboard focus on a row.
void longListShots(Theme::Scheme scheme, QSize size) {
    Theme::setScheme(scheme);
    Theme::apply(*qApp);
    Window window(true);
    window.view().resize(size);
    std::vector<Rule> rules;
    rules.push_back(
        makeRule("Right Alt tapped alone switches between the English layout and the Korean "
                 "input method",
                 Trigger(Trigger::Kind::rightOption, 61, 0), true));
    for (int i = 1; i < 60; ++i) {
        rules.push_back(makeRule("Rule " + std::to_string(i), Trigger(Trigger::Kind::key, 95 + i % 30, 0),
                                 i < 3, Action::volumeUp));
    }
    rules[2].trigger = rules[1].trigger;
    window.setRules(rules);
    window.show();
    window.select(rules[0].id);
    for (int i = 0; i < 20; ++i) {
        Window::settle();
    }
    QApplication::setActiveWindow(&window.view());
    window.view()
        .findChildren<QAbstractButton*>(QStringLiteral("ruleRow"))
        .at(1)
        ->setFocus(Qt::TabFocusReason);
    settleAndWait();
    save(window.view().grab(),
         QStringLiteral("rules-long-list-%1-%2x%3.png")
             .arg(scheme == Theme::Scheme::dark ? QStringLiteral("dark") : QStringLiteral("light"))
             .arg(size.width())
             .arg(size.height()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshots OUTPUT_DIR\n");
        return 2;
    }
    ensureApplication();
    out = QDir(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    readmeShots();
    for (Theme::Scheme scheme : {Theme::Scheme::light, Theme::Scheme::dark}) {
        for (QSize size : {QSize(1000, 700), QSize(1600, 1000)}) {
            pageShots(scheme, size);
            longListShots(scheme, size);
        }
    }
    return 0;
}
