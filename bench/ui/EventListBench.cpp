// The event monitor under a held key: each auto-repeat adds one line to a full list of 150, and the
// list has to take it and redraw. Measured with and without painting the visible rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>

#include "BenchApplication.h"
#include "EventEngine.h"
#include "diagnostics/EventListModel.h"
#include "diagnostics/EventListView.h"

namespace {

QStringList fullList() {
    QStringList lines;
    for (qsizetype i = 0; i < corvantis::EventEngine::maxEvents; ++i) {
        lines.prepend(
            QStringLiteral("10:00:%1  ↓ F5  code=96 flags=0x0 repeat").arg(i % 60, 2, 10, QLatin1Char('0')));
    }
    return lines;
}

// What the engine does per monitored event: newest in front, the oldest dropped past the limit.
void addLine(QStringList& lines, int counter) {
    lines.prepend(QStringLiteral("10:01:%1  ↓ F5  code=96 flags=0x0 repeat").arg(counter));
    lines.removeLast();
}

void BM_ModelTakesOneRepeat(benchmark::State& state) {
    corvantis::benchApplication();
    corvantis::EventListModel model;
    QStringList lines = fullList();
    model.setLines(lines);
    int counter = 0;
    for (auto _ : state) {
        addLine(lines, ++counter);
        model.setLines(lines);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_ModelTakesOneRepeat);

void BM_ViewTakesAndPaintsOneRepeat(benchmark::State& state) {
    corvantis::benchApplication();
    corvantis::EventListView view;
    view.resize(820, 380);
    view.show();
    QStringList lines = fullList();
    view.lines()->setLines(lines);
    QCoreApplication::processEvents();
    int counter = 0;
    for (auto _ : state) {
        addLine(lines, ++counter);
        view.lines()->setLines(lines);
        view.viewport()->repaint();
    }
}
BENCHMARK(BM_ViewTakesAndPaintsOneRepeat)->Unit(benchmark::kMicrosecond);

}  // namespace
