// The window's own text face: it must hold what the interface spells out, and leave anything else
// to the system's faces rather than draw blanks.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QTextLayout>

#include "Action.h"
#include "ActionPresentation.h"
#include "WindowFixture.h"
#include "theme/InterfaceFont.h"
#include "theme/Theme.h"

namespace corvantis {
namespace {

// The faces that draw `text` set in the interface face.
QStringList facesDrawing(const QString& text) {
    // A layout has glyph runs only once a line has been created between beginLayout and endLayout.
    // No width is set on the line, so the text is not wrapped to a given width.
    QTextLayout layout(text, Theme::text(12));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // One entry per run, not per face: a face that draws two separate runs is listed twice. A
        // comparison with a one-element list therefore also requires the text to form a single
        // run.
        faces << run.rawFont().familyName();
    }
    return faces;
}

// QFontInfo reports the face that was matched rather than the one asked for, so a silent
// substitution shows up here.
TEST(InterfaceFont, IsTheFaceTheInterfaceTextResolvesTo) {
    ensureApplication();
    ASSERT_TRUE(InterfaceFont::install());
    EXPECT_EQ(QFontInfo(Theme::text(10)).family(), InterfaceFont::family);
    EXPECT_EQ(QFontInfo(Theme::text(10, QFont::Bold)).family(), InterfaceFont::family);
}

TEST(InterfaceFont, HoldsEveryCharacterOfTheActionTextsAndLatin) {
    ensureApplication();
    ASSERT_TRUE(InterfaceFont::install());
    for (const char* weight : {"Regular", "Bold"}) {
        QFile file(QStringLiteral(":/fonts/CorvantisSans-%1.otf").arg(QLatin1String(weight)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << weight;
        // Loaded from the file's own bytes, the raw font answers for that file alone; no system
        // face can fill in for a missing character.
        const QRawFont face(file.readAll(), 12);
        ASSERT_TRUE(face.isValid()) << weight;
        QString texts = QStringLiteral("Corvantis 0123456789 ABCXYZ abcxyz ·—…←↑→↓↔− é ü ß");
        for (const Action action : Action::allCases()) {
            for (const std::string_view text : {localizedTitle(action), hint(action), category(action)}) {
                // A string_view need not end in a null, so its length is passed along.
                texts += QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
            }
        }
        // The loop goes by UTF-16 units, so the texts must stay within U+FFFF for each unit to be
        // a whole character.
        for (const QChar character : texts) {
            if (!character.isSpace()) {
                EXPECT_TRUE(face.supportsCharacter(character))
                    << weight << " lacks U+" << std::hex << static_cast<unsigned>(character.unicode());
            }
        }
    }
}

TEST(InterfaceFont, TextBeyondItIsDrawnFromTheSystemsKoreanFace) {
    ensureApplication();
    ASSERT_TRUE(InterfaceFont::install());
    // "규칙" is spelled in the interface; "뷁" appears nowhere in it.
    EXPECT_EQ(facesDrawing(QStringLiteral("규칙")), QStringList{InterfaceFont::family});
    EXPECT_EQ(facesDrawing(QStringLiteral("Ctrl+Shift+Super+Escape")), QStringList{InterfaceFont::family});
    QStringList mixed = facesDrawing(QStringLiteral("규칙 뷁"));
    // Sorting frees the check from the order of the runs; the expected list must then be in sorted
    // order too.
    mixed.sort();
    EXPECT_EQ(mixed, (QStringList{InterfaceFont::family, QStringLiteral("Noto Sans CJK KR")}));
}

}  // namespace
}  // namespace corvantis
