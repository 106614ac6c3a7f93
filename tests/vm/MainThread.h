#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <type_traits>
#include <utility>

namespace corvantis::vmtest {

// Runs `work` on the main thread (where the engine lives) and waits for its result. For the checks'
// own thread only: called on the main thread it would wait for itself.
template <typename Work>
auto onMain(Work work) {
    using Result = std::invoke_result_t<Work>;
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work),
                                  Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

}  // namespace corvantis::vmtest
