#include "KeyRouter.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "KeyEvents.h"
#include "KeyVocabulary.h"

namespace corvantis {
namespace {

bool isTapInterrupted(std::uint32_t type) {
    return type == KeyboardEvent::tapDisabledByTimeout || type == KeyboardEvent::tapDisabledByUserInput;
}

RouterEffect effectOf(RouterEffect::Kind kind) {
    RouterEffect effect;
    effect.kind = kind;
    return effect;
}

RouterEffect monitorEffect(RouterEffect::Kind kind, const Trigger& trigger) {
    RouterEffect effect = effectOf(kind);
    effect.trigger = trigger;
    effect.time = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    return effect;
}

}  // namespace

KeyRouter::KeyRouter() {
    auto empty = std::make_shared<RouterSnapshot>();
    empty->rules = std::make_shared<const RuleSet>(std::vector<Rule>{});
    publish(std::move(empty));
}

void KeyRouter::publish(std::shared_ptr<const RouterSnapshot> snapshot) {
    published_.store(std::move(snapshot), std::memory_order_release);
    publishedVersion_.fetch_add(1, std::memory_order_release);
}

// One relaxed look at a counter per event; the shared pointer is copied only after a publish.
const RouterSnapshot& KeyRouter::current() {
    const std::uint64_t version = publishedVersion_.load(std::memory_order_acquire);
    if (version != snapshotVersion_) {
        snapshot_ = published_.load(std::memory_order_acquire);
        snapshotVersion_ = version;
        // A router that took over from another (the input service's, after a lock) counts on from the
        // pauses its program has taken in.
        panicsRaised_ = std::max(panicsRaised_, snapshot_->panicsSeen);
    }
    return *snapshot_;
}

void KeyRouter::followFocus() {
    const std::uint64_t word = focusWord_.load(std::memory_order_acquire);
    if (word != focusWordSeen_) {
        focus_ = RouterFocus::fromWord(word);
        focusWordSeen_ = word;
    }
}

// Rules and focus are published one after the other; until both have come, the focus the rules were
// published with holds.
RouterFocus KeyRouter::focus() const {
    return focus_.ruleSet == static_cast<std::uint16_t>(snapshot_->rules->serial()) ? focus_
                                                                                    : snapshot_->focus;
}

std::uint32_t KeyRouter::slotOf(RouterFocus focus) const {
    return focus.ruleSet == static_cast<std::uint16_t>(snapshot_->rules->serial()) ? focus.slot
                                                                                   : this->focus().slot;
}

// The router's own decisions hold until the main thread has taken them in.
bool KeyRouter::paused() const {
    return snapshot_->paused || panicsRaised_ > snapshot_->panicsSeen;
}

bool KeyRouter::recording() const {
    return snapshot_->recording != 0 && snapshot_->recording != endedRecording_;
}

void KeyRouter::reset() {
    suppressed_.clear();
    modifierHolds_.clear();
}

std::optional<KeyToken> KeyRouter::releasedKey(const KeyboardEvent& event) {
    if (event.type == KeyboardEvent::keyUp)
        return KeyToken{event.keycode, Trigger::Kind::key};
    const auto media = KeyEvents::decodeMedia(event);
    if (media && !media->down)
        return KeyToken{media->type, Trigger::Kind::media};
    return std::nullopt;
}

Verdict KeyRouter::receive(const KeyboardEvent& event, EffectSink& effects) {
    current();
    followFocus();
    if (isTapInterrupted(event.type)) {
        interrupted(effects);
        return Verdict::pass;
    }
    if (event.userData == injectionMarker)
        return Verdict::pass;
    if (event.userData == deviceGoneMarker) {
        forgetReleased(event);
        return Verdict::pass;
    }

    const std::int64_t keycode = event.keycode;
    const std::uint64_t modifiers = event.flags & Modifiers::mask;
    if (event.type == KeyboardEvent::keyDown && keycode == KeyCode::escape &&
        modifiers == emergencyModifiers) {
        emergency(effects);
        return Verdict::pass;
    }

    switch (event.type) {
        case KeyboardEvent::keyDown:
        case KeyboardEvent::keyUp:
            return receiveKey(Trigger(Trigger::Kind::key, keycode, modifiers),
                              event.type == KeyboardEvent::keyDown, event.autorepeat != 0, effects);
        case KeyboardEvent::systemDefined: {
            const auto media = KeyEvents::decodeMedia(event);
            if (!media)
                return Verdict::pass;
            return receiveKey(Trigger(Trigger::Kind::media, media->type, modifiers), media->down,
                              media->repeat, effects);
        }
        case KeyboardEvent::flagsChanged:
            return receiveFlags(event, effects);
        default:
            return Verdict::pass;
    }
}

// The key was let go of on a keyboard that went away: its owed key-up and its hold go, and a
// modifier lost that way is never a tap. The next press of the key starts afresh.
void KeyRouter::forgetReleased(const KeyboardEvent& event) {
    if (event.type == KeyboardEvent::flagsChanged) {
        modifierHolds_.forget(event.keycode);
        return;
    }
    if (const auto token = releasedKey(event))
        suppressed_.remove(*token);
}

// Whatever was held or owed may have changed unseen; routing starts afresh.
void KeyRouter::interrupted(EffectSink& effects) {
    reset();
    effects.push(effectOf(RouterEffect::Kind::interrupted));
}

// Comes before every look at `paused` or `recording`, so it works in every state. The key itself
// goes on to the system.
void KeyRouter::emergency(EffectSink& effects) {
    if (recording())
        endedRecording_ = snapshot_->recording;
    ++panicsRaised_;
    effects.push(effectOf(RouterEffect::Kind::panic));
}

Verdict KeyRouter::receiveKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects) {
    if (down)
        modifierHolds_.chordAll();
    if (snapshot_->monitoring)
        monitorKey(trigger, down, repeat, effects);
    const Verdict verdict = routeKey(trigger, down, repeat, effects);
    // The modifiers held now went down on the desktop, which never sees this event: their releases
    // must not look like lone taps to it.
    if (verdict == Verdict::suppress)
        modifierHolds_.maskAll();
    return verdict;
}

Verdict KeyRouter::routeKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects) {
    const KeyToken token = KeyToken::of(trigger);
    if (down && suppressed_.contains(token)) {
        // A repeat of a key already swallowed: step actions keep stepping, nothing else runs again,
        // in the application the key went down in.
        if (!recording() && !paused()) {
            const RouterFocus pressed = RouterFocus::fromWord(suppressed_.focusOf(token));
            const Rule* rule = snapshot_->rules->resolved(trigger, slotOf(pressed));
            if (rule && rule->action.repeats())
                run(*rule, effects);
        }
        return Verdict::suppress;
    }
    // Before the pause and recording checks: a key swallowed on its way down stays swallowed on its
    // way up, whatever happened meanwhile.
    if (!down && suppressed_.remove(token))
        return Verdict::suppress;

    if (down && recording()) {
        suppressed_.insert(token);
        const std::uint64_t session = snapshot_->recording;
        endedRecording_ = session;
        if (trigger.kind == Trigger::Kind::key && trigger.code == KeyCode::escape)
            cancelRecording(session, effects);
        else
            capture(trigger, effects);
        return Verdict::suppress;
    }

    if (paused() || !down)
        return Verdict::pass;
    const RouterFocus focus = this->focus();
    const Rule* rule = snapshot_->rules->resolved(trigger, focus.slot);
    if (!rule)
        return Verdict::pass;
    suppressed_.insert(token, focus.word());
    if (!repeat || rule->action.repeats())
        run(*rule, effects);
    return Verdict::suppress;
}

// Flags-changed events always pass: a modifier tap fires on release, and only when nothing else
// was pressed or changed while the key was down. A release whose press hid something from the
// desktop (a swallowed key, the tap itself firing) passes behind a neutral key.
Verdict KeyRouter::receiveFlags(const KeyboardEvent& event, EffectSink& effects) {
    const std::int64_t keycode = event.keycode;
    if (snapshot_->monitoring) {
        RouterEffect effect =
            monitorEffect(RouterEffect::Kind::monitorFlags, Trigger(Trigger::Kind::modifier, keycode, 0));
        effect.flags = event.flags;
        effect.focusChange = focus().change;
        effects.push(std::move(effect));
    }

    modifierHolds_.chordAllBut(keycode);
    const auto deviceBit = ModifierHolds::deviceBit(keycode);
    if (!deviceBit)
        return Verdict::pass;
    if ((event.flags & *deviceBit) != 0) {
        modifierHolds_.press(keycode);
        return Verdict::pass;
    }
    const bool masked = modifierHolds_.isMasked(keycode);
    const bool tap = modifierHolds_.release(keycode) == ModifierHolds::Release::tap;
    const bool taken = tap && routeModifierTap(keycode, effects);
    return masked || taken ? Verdict::passAfterNeutralTap : Verdict::pass;
}

// Whether the tap was taken (recorded, or a rule runs for it).
bool KeyRouter::routeModifierTap(std::int64_t keycode, EffectSink& effects) {
    const Trigger tap = keycode == KeyCode::rightOption
                            ? Trigger(Trigger::Kind::rightOption, KeyCode::rightOption, 0)
                            : Trigger(Trigger::Kind::modifier, keycode, 0);
    if (recording()) {
        endedRecording_ = snapshot_->recording;
        capture(tap, effects);
        return true;
    }
    if (paused())
        return false;
    const Rule* rule = snapshot_->rules->resolved(tap, focus().slot);
    if (!rule)
        return false;
    run(*rule, effects);
    return true;
}

void KeyRouter::capture(const Trigger& trigger, EffectSink& effects) {
    RouterEffect effect = effectOf(RouterEffect::Kind::capture);
    effect.trigger = trigger;
    effect.recording = endedRecording_;
    effects.push(std::move(effect));
}

void KeyRouter::cancelRecording(std::uint64_t session, EffectSink& effects) {
    RouterEffect effect = effectOf(RouterEffect::Kind::cancelRecording);
    effect.recording = session;
    effects.push(std::move(effect));
}

void KeyRouter::run(const Rule& rule, EffectSink& effects) {
    RouterEffect effect = effectOf(RouterEffect::Kind::action);
    effect.rule = &rule;
    effect.rules = snapshot_->rules;
    effects.push(std::move(effect));
}

void KeyRouter::monitorKey(const Trigger& trigger, bool down, bool repeat, EffectSink& effects) {
    RouterEffect effect = monitorEffect(RouterEffect::Kind::monitorKey, trigger);
    effect.down = down;
    effect.repeat = repeat;
    effect.focusChange = focus().change;
    effects.push(std::move(effect));
}

}  // namespace corvantis
