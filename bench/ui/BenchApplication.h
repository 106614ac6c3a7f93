#pragma once

#include <QApplication>

namespace corvantis {

// The one application of the interface benchmarks, made by whichever benchmark runs first, on the
// offscreen platform unless another is asked for.
QApplication& benchApplication();

}  // namespace corvantis
