// One edit in the rule editor, the way a user makes it (a click on the "사용" switch, a click on
// an action tile, a letter typed into the name), and the list's own changes (another profile, a rule
// added and deleted), timed from the input until the main thread has nothing left to do for it: the
// store's change, every page's answer to it, layout and painting the window (the save itself runs on
// its worker). With 1 × 50 rules and with the largest valid configuration, 100 profiles × 500 rules,
// the open rule in the middle of its list. A frame is 16 ms.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "AppModel.h"
#include "BenchApplication.h"
#include "FakePermissions.h"
#include "FakePlatform.h"
#include "LargeConfiguration.h"
#include "Store.h"
#include "rules/ActionTile.h"
#include "shell/ContentView.h"
#include "theme/Theme.h"

namespace {

using namespace corvantis;
using corvantis::bench::configurationOf;

// Runs the event loop until nothing is left for it: posted events, layout requests, painting, and work
// the window put off to later turns. Returns the longest turn, in seconds.
double settle() {
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    double longest = 0;
    for (int idle = 0; idle < 2;) {
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendPostedEvents();
        const bool worked = loop->processEvents(QEventLoop::AllEvents);
        longest = std::max(longest,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        idle = worked ? 0 : idle + 1;
    }
    return longest;
}

// The program's main window on the fake platform with a running tap, on the Rules page, with the
// middle rule of the selected profile open in the editor.
class OpenWindow {
  public:
    OpenWindow(std::size_t profiles, std::size_t rules) {
        static const bool themed = [] {
            Theme::apply(benchApplication());
            return true;
        }();
        (void)themed;
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toUtf8());
        auto platform = makeFakePlatform();
        static_cast<FakePermissions&>(*platform->permissions).grantAll(true);
        model_ = std::make_unique<AppModel>(std::move(platform));
        model_->store().setConfig(configurationOf(profiles, rules));
        view_ = std::make_unique<ContentView>(*model_);
        view_->resize(1120, 760);
        view_->show();
        settle();
        view_->setSelected(model_->store().profile().rules[rules / 2].id);
        settle();
    }
    ~OpenWindow() {
        view_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model_->store().flush();
        model_.reset();
    }

    template <typename T>
    T* find(const char* name) const {
        return view_->findChild<T*>(QLatin1String(name));
    }
    QList<ActionTile*> tiles() const { return view_->findChildren<ActionTile*>(); }
    Store& store() { return model_->store(); }

  private:
    QTemporaryDir dir_;
    std::unique_ptr<AppModel> model_;
    std::unique_ptr<ContentView> view_;
};

// Times `edit` (called with the iteration's number) and everything the window does for it until it is
// idle again. "worst_ms" is the slowest edit; "longest_turn_ms" the longest the main thread went without
// turning its event loop (the edit's own handling included), which is what holds a frame back.
template <typename Edit, typename Prepare>
void timeEdits(benchmark::State& state, Edit edit, Prepare prepare) {
    double worst = 0;
    double longestTurn = 0;
    int iteration = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        settle();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        edit(iteration++);
        const double handled =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double turn = settle();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, seconds);
        longestTurn = std::max({longestTurn, turn, handled});
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000;
    state.counters["longest_turn_ms"] = longestTurn * 1000;
}

template <typename Edit>
void timeEdits(benchmark::State& state, Edit edit) {
    timeEdits(state, edit, [] {});
}

std::size_t profiles(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(0));
}
std::size_t rules(const benchmark::State& state) {
    return static_cast<std::size_t>(state.range(1));
}

void BM_EditSwitch(benchmark::State& state) {
    OpenWindow window(profiles(state), rules(state));
    auto* enabled = window.find<QAbstractButton>("enabledSwitch");
    timeEdits(state, [&](int) { QTest::mouseClick(enabled, Qt::LeftButton); });
}

void BM_EditAction(benchmark::State& state) {
    OpenWindow window(profiles(state), rules(state));
    const QList<ActionTile*> tiles = window.tiles();
    timeEdits(state, [&](int i) { QTest::mouseClick(tiles[i % 2], Qt::LeftButton); });
}

void BM_EditNameLetter(benchmark::State& state) {
    OpenWindow window(profiles(state), rules(state));
    auto* name = window.find<QLineEdit>("nameField");
    name->setFocus();
    name->end(false);
    // A letter, then its removal: the name keeps its length over the run.
    timeEdits(state, [&](int i) {
        if (i % 2 == 0) {
            QTest::keyClick(name, Qt::Key_A);
        } else {
            QTest::keyClick(name, Qt::Key_Backspace);
        }
    });
}

// Another profile chosen (as the sidebar's picker does) while the list shows its last rules, then the
// first one again.
void BM_SwitchProfile(benchmark::State& state) {
    OpenWindow window(profiles(state), rules(state));
    Store& store = window.store();
    const Uuid first = store.config().selectedProfile;
    const Uuid other = store.config().profiles.front().id == first ? store.config().profiles.back().id
                                                                   : store.config().profiles.front().id;
    QScrollBar* list = window.find<QScrollArea>("ruleList")->verticalScrollBar();
    timeEdits(
        state,
        [&](int i) {
            store.modify([&](Configuration& config) { config.selectedProfile = i % 2 == 0 ? other : first; });
        },
        [&] { list->setValue(list->maximum()); });
}

// "규칙 추가", then the new rule deleted again (as the editor's delete does, without asking).
void BM_AddThenDeleteRule(benchmark::State& state) {
    OpenWindow window(profiles(state), rules(state) - 1);
    Store& store = window.store();
    auto* add = window.find<QPushButton>("addRuleButton");
    timeEdits(state, [&](int i) {
        if (i % 2 == 0) {
            QTest::mouseClick(add, Qt::LeftButton);
            return;
        }
        store.modify([](Configuration& config) {
            for (Profile& profile : config.profiles) {
                if (profile.id == config.selectedProfile) {
                    profile.rules.pop_back();
                }
            }
        });
    });
}

void sizes(benchmark::internal::Benchmark* bench) {
    bench->Args({1, 50})->Args({100, 500})->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_EditSwitch)->Apply(sizes);
BENCHMARK(BM_EditAction)->Apply(sizes);
BENCHMARK(BM_EditNameLetter)->Apply(sizes);
BENCHMARK(BM_SwitchProfile)->Apply(sizes);
BENCHMARK(BM_AddThenDeleteRule)->Apply(sizes);

}  // namespace
