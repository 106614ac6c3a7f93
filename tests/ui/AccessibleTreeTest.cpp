// What a screen reader finds, page by page: every control it can reach has a name, and every control the
// keyboard can reach is in the tree it walks.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>

#include "Store.h"
#include "WindowFixture.h"
#include "rules/RecorderSheet.h"
#include "rules/RuleEditor.h"

namespace corvantis {
namespace {

// Compares two views of the same window: the accessibility tree, walked from the top, and the
// widgets that accept focus by Tab. walk fills this record with the objects it met and the
// focusable nodes without a name, and expectEveryControlNamedAndReachable then looks for Tab stops
// that are absent from it. The test repeats this for each page, the rule editor, the recorder's
// two tabs and the deletion question, with and without permissions.
struct Walked {
    QSet<QObject*> objects;
    QStringList unnamed;
};

// Not every accessible node has a QObject behind it, so the class falls back to "?". The role is
// printed in hexadecimal, the way Qt's headers list roles: a button is 2b.
QString describe(QAccessibleInterface* node) {
    QObject* object = node->object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"),
             object ? object->objectName() : QString())
        .arg(static_cast<int>(node->role()), 0, 16);
}

void walk(QAccessibleInterface* node, int depth, Walked& walked) {
    // The depth limit ends the recursion even if nodes name each other as children.
    if (!node || depth > 80) {
        return;
    }
    const QAccessible::State state = node->state();
    // An invisible node hides its whole subtree, so the children of a hidden page are neither
    // recorded nor reported.
    if (state.invisible) {
        return;
    }
    walked.objects.insert(node->object());
    if (state.focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
        walked.unnamed << describe(node);
    }
    for (int i = 0; i < node->childCount(); ++i) {
        walk(node->child(i), depth + 1, walked);
    }
}

// Walks `window` as a screen reader would and checks what it found against what Tab can reach.
void expectEveryControlNamedAndReachable(QWidget* window, const char* where) {
    SCOPED_TRACE(where);
    Window::settle();
    Walked walked;
    walk(QAccessible::queryAccessibleInterface(window), 0, walked);
    EXPECT_TRUE(walked.unnamed.isEmpty())
        << "focusable without a name: " << walked.unnamed.join(QStringLiteral(", ")).toStdString();
    QStringList missing;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // A widget with a focus proxy hands its focus on, so the proxy is the stop that has to be
        // in the tree, not the widget itself.
        const bool tabStop = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        // Disabled ones too: a screen reader still tells the user they are there.
        if (tabStop && widget->isVisibleTo(window) && widget->window() == window &&
            !walked.objects.contains(widget)) {
            missing << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                           widget->objectName();
        }
    }
    EXPECT_TRUE(missing.isEmpty()) << "reached by Tab but not in the tree: "
                                   << missing.join(QStringLiteral(", ")).toStdString();
}

TEST(AccessibleTree, EveryPageNamesEveryControlAndHidesNone) {
    // Both states are walked because the window differs with them.
    for (bool granted : {false, true}) {
        SCOPED_TRACE(granted ? "tap running" : "setup required");
        Window window(granted);
        window.view().resize(1000, 700);
        window.show();
        window.store().starter();
        std::vector<Rule> rules = window.store().profile().rules;
        // Gives the second starter rule a key and a shortcut action, so that the editor opened
        // below has both to show. `rules` is a copy, and setRules puts it into effect.
        rules[1].trigger = Trigger(Trigger::Kind::key, 96, 0);
        rules[1].action = Action::shortcut;
        window.setRules(rules);
        // The Rules page comes last because the selection and the editor below work on it.
        for (const QString& page : {ContentView::setupPage, ContentView::diagnosticsPage,
                                    ContentView::settingsPage, ContentView::rulesPage}) {
            window.view().setPage(page);
            expectEveryControlNamedAndReachable(&window.view(), qPrintable(page));
        }
        window.select(rules[1].id);
        expectEveryControlNamedAndReachable(&window.view(), "rule editor");

        window.editor()->openSourceRecorder();
        Window::settle();
        RecorderSheet* sheet = window.sheet();
        ASSERT_NE(sheet, nullptr);
        expectEveryControlNamedAndReachable(sheet, "recorder, press tab");
        sheet->setTab(1);
        expectEveryControlNamedAndReachable(sheet, "recorder, pick tab");
        sheet->reject();
        Window::settle();

        window.editor()->findChild<QAbstractButton*>(QStringLiteral("deleteButton"))->click();
        Window::settle();
        ASSERT_NE(deletionQuestion(), nullptr);
        expectEveryControlNamedAndReachable(deletionQuestion(), "deletion question");
        // Answered with no, so the rule stays and the question is closed before the window is
        // destroyed.
        answerDeletion(false);
    }
}

}  // namespace
}  // namespace corvantis
