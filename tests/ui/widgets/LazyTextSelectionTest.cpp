// Labels become selectable when the pointer first reaches them. That is only invisible if a plain
// label and a selectable one give a layout the same answers for the same text: the switch happens
// inside a laid out window and must not move a line. Their preferred sizes differ (a document picks
// its own shape), but no layout of the window uses a wrapped label's preferred size: each is given
// its width, and asked its least size and its height at that width.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFocusEvent>
#include <QLabel>

#include "WindowFixture.h"
#include "theme/Theme.h"
#include "widgets/LazyTextSelection.h"
#include "widgets/WrappedLabel.h"

namespace corvantis {
namespace {

TEST(LazyTextSelection, LabelBecomesSelectableAndTakesClickFocusWhenThePointerEnters) {
    ensureApplication();
    QLabel label(QStringLiteral("Settings unavailable: the disk is full"));
    LazyTextSelection::enable(&label, Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A label that can take the focus is laid out as a document, which is what waiting saves.
    EXPECT_EQ(label.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(label.textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&label, &enter);
    EXPECT_EQ(label.textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    EXPECT_EQ(label.focusPolicy(), Qt::ClickFocus);
}

TEST(LazyTextSelection, FocusAloneAlsoMakesItSelectable) {
    ensureApplication();
    QLabel label(QStringLiteral("Ready."));
    LazyTextSelection::enable(&label, Qt::TextSelectableByMouse);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(&label, &focusIn);
    EXPECT_EQ(label.textInteractionFlags(), Qt::TextSelectableByMouse);
}

TEST(LazyTextSelection, PlainAndSelectableLabelsGiveLayoutsTheSameSizes) {
    ensureApplication();
    const QString texts[] = {
        QStringLiteral("Ready. Add a rule to begin."),
        QStringLiteral("전역 매핑을 시작하려면 권한을 허용하세요. 키 설정은 계속할 수 있습니다."),
        QStringLiteral(
            "Rules apply to every keyboard; the event tap does not tell the physical devices apart. "
            "Pause overlapping mappings in keyd, input-remapper, Solaar, or other utilities yourself. "
            "Emergency pause is Control + Shift + Command + Escape; the tray-icon Pause also works."),
        QStringLiteral("Keyboard access: /dev/input/event3 (AT Translated Set 2 keyboard) is not readable.\n"
                       "Add yourself to the input group, then log out and back in."),
    };
    for (const double pointSize : {9.0, 10.0}) {
        for (const QString& text : texts) {
            WrappedLabel plain(text);
            WrappedLabel selectable(text);
            plain.setFont(Theme::text(pointSize));
            selectable.setFont(Theme::text(pointSize));
            selectable.setTextInteractionFlags(Qt::TextSelectableByMouse);
            SCOPED_TRACE((text.left(30) + QStringLiteral(" at %1 pt").arg(pointSize)).toStdString());
            EXPECT_EQ(plain.minimumSizeHint(), selectable.minimumSizeHint());
            for (const int width : {180, 320, 520, 700}) {
                EXPECT_EQ(plain.heightForWidth(width), selectable.heightForWidth(width)) << width;
            }
        }
    }
}

}  // namespace
}  // namespace corvantis
