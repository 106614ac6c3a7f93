// A wrapped label measures a plain text itself, from one shaping, and a plain label draws it: the two
// must agree on every size, or a line is cut off or a gap left below the text.
#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <vector>

#include "WindowFixture.h"
#include "theme/Theme.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {
namespace {

void expectSameSizes(const QLabel& wrapped, const QLabel& plain) {
    EXPECT_EQ(wrapped.sizeHint(), plain.sizeHint());
    EXPECT_EQ(wrapped.minimumSizeHint(), plain.minimumSizeHint());
    for (int width = 0; width <= 900; width += 9) {
        if (wrapped.heightForWidth(width) != plain.heightForWidth(width)) {
            ADD_FAILURE() << "height at width " << width << ": " << wrapped.heightForWidth(width)
                          << " against " << plain.heightForWidth(width);
            return;
        }
    }
    EXPECT_EQ(wrapped.heightForWidth(QWIDGETSIZE_MAX), plain.heightForWidth(QWIDGETSIZE_MAX));
}

// Texts and label set-ups that change where lines break or what is counted around them.
TEST(WrappedLabel, MeasuresEveryTextAsAPlainLabel) {
    ensureApplication();
    const QString texts[] = {
        QStringLiteral("Ready."),
        QStringLiteral(
            "Corvantis records only events delivered to Linux. On a K380, Fn and Easy-Switch combinations "
            "may be handled inside the keyboard or by Logitech software. If Diagnostics shows F5 or a media "
            "key, record that event."),
        QStringLiteral("전역 매핑을 시작하려면 권한을 허용하세요. 키 설정은 계속할 수 있습니다."),
        QStringLiteral(
            "⌃⌥ 한/영 toggles the input source; Control + Shift + Super + Escape pauses everything."),
        QStringLiteral(
            "Keyboard access: /dev/input/by-path/platform-i8042-serio-0-event-kbd is not readable.\n"
            "Add yourself to the input group,\r\nthen log out and back in.   "),
        QStringLiteral("/home/someone/.local/share/Corvantis/configuration-with-a-very-long-name.json"),
        QStringLiteral("שלום עולם, a mixed right-to-left line"),
        // Left to the plain label: a mnemonic, a tab, rich text.
        QStringLiteral("Save && quit the &editor"),
        QStringLiteral("Key\tAction\tProfile"),
        QStringLiteral("Grant <b>Input Monitoring</b> first."),
    };
    const std::function<void(QLabel&)> setups[] = {
        [](QLabel&) {},
        [](QLabel& label) { label.setFont(Theme::text(9)); },
        [](QLabel& label) { label.setFont(Theme::text(15, QFont::Bold)); },
        [](QLabel& label) {
            label.setContentsMargins(3, 5, 17, 2);
            label.setMargin(4);
            label.setIndent(11);
        },
        [](QLabel& label) {
            label.setFrameShape(QFrame::Box);
            label.setAlignment(Qt::AlignRight | Qt::AlignBottom);
        },
        [](QLabel& label) { label.setAlignment(Qt::AlignCenter); },
        [](QLabel& label) {
            label.setStyleSheet(QStringLiteral("QLabel { padding: 3px 9px; border: 2px solid gray; }"));
        },
        [](QLabel& label) {
            label.setMinimumWidth(200);
            label.setMaximumWidth(420);
        },
    };
    for (const QString& text : texts) {
        int setup = 0;
        for (const auto& setUp : setups) {
            SCOPED_TRACE((text.left(24) + QStringLiteral(", set-up %1").arg(setup++)).toStdString());
            WrappedLabel wrapped(text);
            QLabel plain(text);
            plain.setWordWrap(true);
            setUp(wrapped);
            setUp(plain);
            expectSameSizes(wrapped, plain);
        }
    }
}

// The sizes are remembered, and must be forgotten as soon as anything they depend on changes. Each
// answer is checked against a new plain label given the same changes (a plain label keeps its size
// hints through a change of its least width).
TEST(WrappedLabel, FollowsEachChangeToWhatItsSizesDependOn) {
    ensureApplication();
    const QString shortText = QStringLiteral("Ready.");
    const QString longText = QStringLiteral(
        "Rules apply to every keyboard; the event tap does not tell the physical "
        "devices apart. Pause overlapping mappings in other utilities yourself.");
    QFont large = QLabel().font();
    large.setPointSize(large.pointSize() * 2);
    const std::vector<std::function<void(QLabel&)>> steps = {
        [&](QLabel& label) { label.setText(shortText); },
        [&](QLabel& label) { label.setText(longText); },
        [&](QLabel& label) { label.setFont(large); },
        [&](QLabel& label) { label.setContentsMargins(0, 10, 40, 10); },
        [&](QLabel& label) { label.setIndent(30); },
        [&](QLabel& label) { label.setAlignment(Qt::AlignRight); },
        [&](QLabel& label) { label.setMinimumWidth(260); },
        [&](QLabel& label) { label.setTextInteractionFlags(Qt::TextSelectableByMouse); },
        [&](QLabel& label) { label.setTextInteractionFlags(Qt::NoTextInteraction); },
        [&](QLabel& label) { label.setText(shortText); },
    };
    WrappedLabel wrapped;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(step);
        steps[step](wrapped);
        QLabel plain;
        plain.setWordWrap(true);
        for (std::size_t replayed = 0; replayed <= step; ++replayed) {
            steps[replayed](plain);
        }
        for (int width : {120, 300, 120, 700}) {
            EXPECT_EQ(wrapped.heightForWidth(width), plain.heightForWidth(width)) << "width " << width;
        }
        EXPECT_EQ(wrapped.minimumSizeHint(), plain.minimumSizeHint());
    }
}

}  // namespace
}  // namespace corvantis
