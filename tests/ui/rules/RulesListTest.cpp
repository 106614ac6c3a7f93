#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "Store.h"
#include "WindowFixture.h"
#include "rules/RuleRow.h"
#include "theme/Theme.h"

namespace corvantis {
namespace {

const Trigger f1(Trigger::Kind::key, 122, 0);

std::vector<RuleRow*> rowsOf(Window& window) {
    auto found = window.view().findChildren<RuleRow*>();
    std::vector<RuleRow*> rows(found.begin(), found.end());
    std::sort(rows.begin(), rows.end(), [](RuleRow* a, RuleRow* b) { return a->y() < b->y(); });
    return rows;
}

RuleRow* rowOf(Window& window, const Uuid& id) {
    for (RuleRow* row : rowsOf(window)) {
        if (row->ruleId() == id) {
            return row;
        }
    }
    return nullptr;
}

void showAt(Window& window, QSize size) {
    window.view().resize(size);
    window.show();
    window.view().setPage(ContentView::rulesPage);
    // The rows out of view come a batch per turn of the event loop.
    for (int i = 0; i < 40; ++i) {
        Window::settle();
    }
}

// Counts the paint events of every row.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(const std::vector<RuleRow*>& rows) {
        for (RuleRow* row : rows) {
            row->installEventFilter(this);
        }
    }
    std::map<Uuid, int> painted;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++painted[static_cast<RuleRow*>(watched)->ruleId()];
        }
        return false;
    }
};

// The rows of text between `left` and the row's right edge that hold ink: pixels far from the row's
// own background.
std::pair<int, int> inkedRows(const QImage& image, int left) {
    const QColor ground = image.pixelColor(image.width() - 3, image.height() / 2);
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < image.width() - 2; ++x) {
            const QColor ink = image.pixelColor(x, y);
            if (std::abs(ink.lightness() - ground.lightness()) > 96) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// A row is as tall as its name needs at the list's width: a name wrapped to three lines is drawn whole,
// clear of the row's top and bottom edges, and the rows below it start below it.
TEST(RulesList, ANameWrappedToThreeLinesIsDrawnWhole) {
    Window window(true);
    Rule wrapped = makeRule("Right", f1, false);
    Rule next = makeRule("Next", std::nullopt, false);
    window.setRules({wrapped, next});
    showAt(window, QSize(1000, 700));
    // Words are added until the name takes three lines, whatever the fonts at hand measure.
    for (int words = 1; rowOf(window, wrapped.id)->nameLineCount() < 3 && words < 60; ++words) {
        wrapped.name += words % 2 ? " Alt" : " 한/영 전환";
        window.store().update(wrapped);
        Window::settle();
    }
    RuleRow* tall = rowOf(window, wrapped.id);
    RuleRow* below = rowOf(window, next.id);
    ASSERT_EQ(tall->nameLineCount(), 3);

    EXPECT_EQ(tall->height(), tall->heightForWidth(tall->width()));
    EXPECT_GT(below->y(), tall->geometry().bottom());
    const auto [top, bottom] = inkedRows(tall->grab().toImage(), 40);
    EXPECT_GE(top, 6) << "the first line is cut at the row's top";
    EXPECT_LE(bottom, tall->height() - 7) << "the last line is cut at the row's bottom";
    EXPECT_GT(bottom - top, 4 * QFontMetrics(tall->font()).height()) << "name, key and action lines";
}

// An edit repaints the rows whose rule it changed, and those whose conflict it started or ended, and
// the rows below a row that changed its height (they moved); the other rows are left as they are.
TEST(RulesList, AnEditRepaintsOnlyTheRowsItChangesOrMoves) {
    Window window(true);
    std::vector<Rule> rules;
    for (int i = 0; i < 6; ++i) {
        rules.push_back(makeRule("Rule " + std::to_string(i), Trigger(Trigger::Kind::key, i, 0), i % 2 == 0));
    }
    rules[3].trigger = rules[2].trigger;  // off, so no conflict yet
    window.setRules(rules);
    window.select(rules[0].id);
    showAt(window, QSize(1000, 1000));
    for (RuleRow* row : rowsOf(window)) {
        ASSERT_TRUE(!row->visibleRegion().isEmpty() && row->visibleRegion().boundingRect() == row->rect());
    }
    struct Case {
        const char* edit;
        std::size_t rule;
        std::function<void(Rule&)> change;
        std::set<std::size_t> repainted;
    };
    const Case cases[] = {
        {"a letter of a name", 5, [](Rule& r) { r.name += "x"; }, {5}},
        {"another action", 1, [](Rule& r) { r.action = Action::mute; }, {1}},
        {"a switch that starts a conflict", 3, [](Rule& r) { r.enabled = true; }, {2, 3, 4, 5}},
        {"a switch that ends it for the other", 2, [](Rule& r) { r.enabled = false; }, {2, 3, 4, 5}},
        {"a switch without a conflict", 4, [](Rule& r) { r.enabled = false; }, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        PaintCounter counter(rowsOf(window));
        Rule edited = window.store().profile().rules[c.rule];
        c.change(edited);
        window.store().update(edited);
        Window::settle();
        Window::settle();
        std::set<std::size_t> repainted;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            if (counter.painted[rules[i].id] > 0) {
                repainted.insert(i);
            }
        }
        EXPECT_EQ(repainted, c.repainted);
    }
}

// Rows beyond the view are made after the window's first picture, a batch at a time; once made, Tab
// goes from the add button through every row in the rules' order and on to the editor.
TEST(RulesList, EveryRowOfALongListIsMadeAndReachedByTab) {
    Window window(true);
    std::vector<Rule> rules;
    for (int i = 0; i < 70; ++i) {
        rules.push_back(makeRule("Rule " + std::to_string(i), Trigger(Trigger::Kind::key, i, 0), false));
    }
    window.setRules(rules);
    window.select(rules[0].id);
    showAt(window, QSize(1000, 700));
    ASSERT_EQ(rowsOf(window).size(), rules.size());

    QWidget* add = window.find<QWidget>(QStringLiteral("addRuleButton"));
    QWidget* stop = add;
    for (const Rule& rule : rules) {
        stop = stop->nextInFocusChain();
        while (stop->focusPolicy() == Qt::NoFocus) {
            stop = stop->nextInFocusChain();
        }
        auto* row = qobject_cast<RuleRow*>(stop);
        ASSERT_NE(row, nullptr) << rule.name;
        EXPECT_EQ(row->ruleId(), rule.id);
    }
}

// Deleting a rule takes its row away and keeps the rows of the others, which show the same rules.
TEST(RulesList, DeletingARuleKeepsTheOtherRows) {
    Window window(true);
    std::vector<Rule> rules;
    for (int i = 0; i < 5; ++i) {
        rules.push_back(makeRule("Rule " + std::to_string(i), std::nullopt, false));
    }
    window.setRules(rules);
    showAt(window, QSize(1000, 700));
    const std::vector<RuleRow*> before = rowsOf(window);

    rules.erase(rules.begin() + 1);
    window.setRules(rules);
    Window::settle();

    const std::vector<RuleRow*> after = rowsOf(window);
    EXPECT_EQ(after, (std::vector<RuleRow*>{before[0], before[2], before[3], before[4]}));
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i]->ruleId(), rules[i].id);
    }
}

}  // namespace
}  // namespace corvantis
