/*
 * Runs FcInit on its own thread; finish() joins it once, so the destructor may repeat the call.
 */
#include "FontCacheWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace corvantis {

FontCacheWarmUp::FontCacheWarmUp() : thread_([] { FcInit(); }) {}

FontCacheWarmUp::~FontCacheWarmUp() {
    finish();
}

void FontCacheWarmUp::finish() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace corvantis
