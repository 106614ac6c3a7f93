// A picker's list opens tall enough for all its entries: no scroll arrow, no entry cut, whatever the
// picker and its page.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include "FakeInputSourceService.h"
#include "Store.h"
#include "WindowFixture.h"

namespace corvantis {
namespace {

// Two measurements are needed: a scroll range of zero shows there is nothing to scroll to, and the
// last entry's rectangle shows that it is not cut at the bottom.
void expectEveryEntryShown(QComboBox* picker) {
    SCOPED_TRACE(picker->accessibleName().toStdString());
    // A single entry would prove little. A failed ASSERT leaves only this helper, so the test goes
    // on to the next picker.
    ASSERT_GE(picker->count(), 2);
    // Opened as the user opens it: the press of a click.
    QTest::mouseClick(picker, Qt::LeftButton);
    Window::settle();
    QAbstractItemView* list = picker->view();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    // visualRect is in viewport coordinates, hence the comparison with the viewport's rectangle
    // and not the list's. With four entries the row asked for is 3.
    const QRect last = list->visualRect(picker->model()->index(picker->count() - 1, 0));
    EXPECT_TRUE(list->viewport()->rect().contains(last))
        << "last entry at " << last.y() << "+" << last.height() << " of " << list->viewport()->height();
    picker->hidePopup();
    Window::settle();
}

TEST(PickerList, EveryPickerShowsAllItsEntries) {
    Window window(true);
    window.store().modify([](Configuration& config) {
        for (const char* name : {"Work", "Games", "Writing", "Travel"}) {
            config.profiles.emplace_back(name);
        }
    });
    // The cast is unchecked and holds only while the fixture's platform supplies the fake service.
    auto& sources = static_cast<FakeInputSourceService&>(*window.model().platform().inputSources);
    // Set before the settings page is first visited, so the page finds these three sources when it
    // is built.
    sources.available = {
        {"xkb:us::eng", "English (US)"}, {"hangul", "Korean (Hangul)"}, {"xkb:de::ger", "German"}};
    window.view().resize(1000, 700);
    window.show();
    Rule rule = makeRule("Louder", std::nullopt, false);
    window.setRules({rule});
    window.select(rule.id);
    Window::settle();
    expectEveryEntryShown(window.find<QComboBox>(QStringLiteral("profilePicker")));
    expectEveryEntryShown(window.find<QComboBox>(QStringLiteral("categoryPicker")));

    window.view().setPage(ContentView::settingsPage);
    // The name belongs to a surrounding widget; the combo box is looked up inside it.
    auto* english = window.find<QWidget>(QStringLiteral("englishSourcePicker"))->findChild<QComboBox*>();
    // A disabled combo box ignores clicks and its list would never open, so the test waits until
    // it is enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return english->isEnabled(); }, 10000));
    expectEveryEntryShown(english);
}

}  // namespace
}  // namespace corvantis
