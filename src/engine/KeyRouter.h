#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "KeyToken.h"
#include "KeyboardEvent.h"
#include "ModifierHolds.h"
#include "RouterEffect.h"
#include "RouterFocus.h"
#include "RouterSnapshot.h"
#include "SuppressedKeys.h"

namespace corvantis {

// Decides, for every key, flags-changed and media-key event, whether it passes or is swallowed, and
// what follows from it (a rule to run, a trigger captured, a monitor line, a pause). Plain C++ so that
// the tap's own thread can call it directly: it reads the main thread's settings from an atomically
// published snapshot, keeps the routing state (owed key-ups, modifier holds) itself, and hands every
// effect to a sink instead of acting. receive() may be called from one thread at a time.
class KeyRouter {
  public:
    KeyRouter();

    // Any thread: the settings routing uses from the next event on.
    void publish(std::shared_ptr<const RouterSnapshot> snapshot);
    // Any thread: the focused application from the next event on. Costs the reader one comparison per
    // event; a key routed before the change keeps the focus of its press for its repeats.
    void publishFocus(RouterFocus focus) { focusWord_.store(focus.word(), std::memory_order_release); }

    // Routes one event; allocates nothing unless the event causes an effect.
    Verdict receive(const KeyboardEvent& event, EffectSink& effects);

    // The key a key-up or media-key release lets go of; nothing for any other event.
    static std::optional<KeyToken> releasedKey(const KeyboardEvent& event);

    // Whether the key-up of this key is owed (its key-down was swallowed). Routing thread only.
    bool owes(KeyToken token) const { return suppressed_.contains(token); }
    bool owesAny() const { return !suppressed_.empty(); }
    // Forgets owed key-ups and modifier holds. Only while no other thread routes.
    void reset();

  private:
    const RouterSnapshot& current();
    void followFocus();
    // The focus routing uses: the one published last, unless it counts in other rules than these.
    RouterFocus focus() const;
    std::uint32_t slotOf(RouterFocus focus) const;
    bool paused() const;
    bool recording() const;

    void forgetReleased(const KeyboardEvent& event);
    Verdict receiveKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects);
    Verdict routeKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects);
    Verdict receiveFlags(const KeyboardEvent& event, EffectSink& effects);
    bool routeModifierTap(std::int64_t keycode, EffectSink& effects);
    void interrupted(EffectSink& effects);
    void emergency(EffectSink& effects);
    void capture(const Trigger& trigger, EffectSink& effects);
    void cancelRecording(std::uint64_t session, EffectSink& effects);
    void run(const Rule& rule, EffectSink& effects);
    void monitorKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects);

    std::atomic<std::shared_ptr<const RouterSnapshot>> published_;
    std::atomic<std::uint64_t> publishedVersion_{0};
    std::atomic<std::uint64_t> focusWord_{0};

    // The routing thread's own.
    std::shared_ptr<const RouterSnapshot> snapshot_;
    std::uint64_t snapshotVersion_ = 0;
    std::uint64_t focusWordSeen_ = 0;
    RouterFocus focus_;
    std::uint64_t panicsRaised_ = 0;
    std::uint64_t endedRecording_ = 0;
    SuppressedKeys suppressed_;
    ModifierHolds modifierHolds_;
};

}  // namespace corvantis
