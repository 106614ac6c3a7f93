// A sidebar entry's or an action tile's icon, as the widget draws it at every paint (hover, focus,
// selection): the tinted icon is made again and painted at a whole-pixel place.
#include <benchmark/benchmark.h>

#include <QIcon>
#include <QImage>
#include <QPainter>

#include "BenchApplication.h"
#include "theme/Icons.h"
#include "theme/Theme.h"

namespace {

void BM_EntryIconPaint(benchmark::State& state) {
    corvantis::benchApplication();
    QImage entry(200, 36, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&entry);
    for (auto _ : state) {
        corvantis::Icons::icon(QStringLiteral("gearshape"), corvantis::Theme::secondaryText())
            .paint(&painter, QRect(12, 9, 17, 17));
    }
}
BENCHMARK(BM_EntryIconPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
