#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <map>

namespace corvantis {

// What an application's text field shows while it types into an input method: the keys the input
// method lets through, and what it commits or sends back, in order. Each input method's field feeds it
// key presses and releases as a toolkit would.
class TextField {
  public:
    virtual ~TextField() = default;

    // Types lower-case letters and spaces one key at a time, "^" for Shift+Space (ibus-hangul's own
    // Latin/Hangul key); returns what the field shows afterwards.
    QString type(const QString& keys) {
        for (const QChar key : keys) {
            if (key == QLatin1Char('^')) {
                stroke(kShiftL, 42, false, false);
                stroke(' ', 57, true, false);
                stroke(' ', 57, true, true);
                stroke(kShiftL, 42, true, true);
                continue;
            }
            stroke(key.unicode(), evdevCode(key), false, false);
            stroke(key.unicode(), evdevCode(key), false, true);
        }
        return text_;
    }

  protected:
    // Hands one key to the input method: true when it took the key.
    virtual bool deliver(uint keyval, uint evdevCode, bool shift, bool release) = 0;

    void commit(const QString& text) { text_ += text; }
    // A key the input method let through, or sent back: what the toolkit inserts for it.
    void insert(uint keyval) {
        if (keyval >= 0x20 && keyval < 0x7f) {
            text_ += QChar(static_cast<char16_t>(keyval));
        }
    }

  private:
    static constexpr uint kShiftL = 0xffe1;

    // The input method answers a key after sending what it commits for it: that is taken in first.
    void stroke(uint keyval, uint code, bool shift, bool release) {
        const bool taken = deliver(keyval, code, shift, release);
        const QDeadlineTimer deadline(100);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (!taken && !release) {
            insert(keyval);
        }
    }
    // The keys' codes: Hangul engines read the key from its position.
    static uint evdevCode(QChar key) {
        static const std::map<char16_t, uint> codes{{'g', 34}, {'k', 37}, {'s', 31}, {' ', 57}};
        const auto found = codes.find(key.unicode());
        return found != codes.end() ? found->second : 0;
    }

    QString text_;
};

}  // namespace corvantis
