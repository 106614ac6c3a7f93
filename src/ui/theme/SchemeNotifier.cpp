/*
 * Creates the one notifier at its first use and returns that same object from then on.
 */
#include "theme/SchemeNotifier.h"

namespace corvantis {

SchemeNotifier& SchemeNotifier::instance() {
    static SchemeNotifier notifier;
    return notifier;
}

}  // namespace corvantis
