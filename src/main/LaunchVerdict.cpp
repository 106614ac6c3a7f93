/*
 * Turns the bus claim and the lock into one verdict. A claim that was handed over ends the launch
 * silently with status 0, and an unresponsive one ends it with status 1 and a refusal. Any other
 * claim leaves the decision to the lock, where only a lock held by another copy refuses.
 */
#include "LaunchVerdict.h"

namespace corvantis {

LaunchVerdict LaunchVerdict::decide(SessionBusInstance::Claim claim, RuntimeDirLock& lock) {
    using Claim = SessionBusInstance::Claim;
    if (claim == Claim::handedOver) {
        return {false, 0, {}, {}};
    }
    if (claim == Claim::unresponsive) {
        return {false,
                1,
                QStringLiteral("Corvantis is already running but did not answer; not starting a second copy. "
                               "Wait for it to respond, or end it before starting Corvantis again."),
                {}};
    }
    // Tried only after the claims that end the launch, so such a launch never takes the lock.
    const auto locked = lock.acquire();
    if (locked == RuntimeDirLock::Result::heldByAnother) {
        return {false,
                1,
                QStringLiteral("Corvantis is already running; not starting a second copy. Its window cannot "
                               "be brought forward from here: use that copy's tray icon, or end it first."),
                {}};
    }
    LaunchVerdict verdict;
    if (claim == Claim::foreignOwner) {
        verdict.note =
            QStringLiteral("Corvantis: the session bus name %1 belongs to another user; starting anyway.")
                .arg(SessionBusInstance::defaultName);
    }
    // Having no lock does not stop the launch; it is noted only when the bus is absent too, and a
    // foreign-owner note stays as set above.
    if (locked == RuntimeDirLock::Result::unavailable) {
        if (claim == Claim::noBus) {
            verdict.note = QStringLiteral(
                               "Corvantis: no session bus, and no lock (%1); a second launch will start "
                               "another copy.")
                               .arg(lock.fallbackReason());
        }
    } else if (!lock.fallbackReason().isEmpty()) {
        verdict.note = QStringLiteral("Corvantis: %1; the lock is the name %2 instead.")
                           .arg(lock.fallbackReason(), lock.fallbackName());
    }
    return verdict;
}

}  // namespace corvantis
