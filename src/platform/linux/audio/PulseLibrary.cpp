#include "audio/PulseLibrary.h"

#include <dlfcn.h>

#include <memory>

namespace corvantis {

namespace {

std::unique_ptr<PulseLibrary> load() {
    // Kept loaded for the life of the process: libpulse registers atexit and thread-local state.
    void* handle = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return nullptr;
    }
    auto library = std::make_unique<PulseLibrary>();
    bool complete = true;
#define CORVANTIS_PULSE_RESOLVE(name)                                                  \
    library->name = reinterpret_cast<decltype(library->name)>(::dlsym(handle, #name)); \
    complete = complete && library->name != nullptr;
    CORVANTIS_PULSE_FUNCTIONS(CORVANTIS_PULSE_RESOLVE)
#undef CORVANTIS_PULSE_RESOLVE
    return complete ? std::move(library) : nullptr;
}

}  // namespace

const PulseLibrary* PulseLibrary::get() {
    static const std::unique_ptr<PulseLibrary> library = load();
    return library.get();
}

}  // namespace corvantis
