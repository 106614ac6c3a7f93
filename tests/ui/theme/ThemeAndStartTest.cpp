// What the window builds before its first paint, and how it follows the desktop's colour scheme
// while it runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSet>

#include "Store.h"
#include "WindowFixture.h"
#include "diagnostics/DiagnosticsPage.h"
#include "rules/RulesPage.h"
#include "settings/SettingsPage.h"
#include "setup/SetupPage.h"
#include "theme/Icons.h"
#include "theme/Theme.h"

namespace corvantis {
namespace {

struct BuiltPages {
    bool rules, setup, diagnostics, settings;
    bool operator==(const BuiltPages&) const = default;
};

BuiltPages built(Window& window) {
    return {window.find<RulesPage>(QStringLiteral("rulesPage")) != nullptr,
            window.find<SetupPage>(QString()) != nullptr, window.find<DiagnosticsPage>(QString()) != nullptr,
            window.find<SettingsPage>(QString()) != nullptr};
}

TEST(StartUp, OnlyThePageTheWindowOpensOnIsBuiltThenEachOnItsFirstVisit) {
    {
        SCOPED_TRACE("engine running: opens on Rules");
        Window window(true);
        window.show();
        EXPECT_EQ(built(window), (BuiltPages{true, false, false, false}));
        window.view().setPage(ContentView::settingsPage);
        EXPECT_EQ(built(window), (BuiltPages{true, false, false, true}));
        window.view().setPage(ContentView::rulesPage);
        window.view().setPage(ContentView::settingsPage);
        EXPECT_EQ(window.view().findChildren<SettingsPage*>().size(), 1) << "built once";
    }
    {
        SCOPED_TRACE("no permissions: opens on Setup");
        Window window(false);
        window.show();
        EXPECT_EQ(window.view().page(), ContentView::setupPage);
        EXPECT_EQ(built(window), (BuiltPages{false, true, false, false}));
        window.view().setPage(ContentView::diagnosticsPage);
        EXPECT_EQ(built(window), (BuiltPages{false, true, true, false}));
    }
}

// The menu bar's overflow icon once made Qt load every image-format plugin, looking for a picture the
// style does not ship.
TEST(StartUp, TheApplicationMenuLoadsNoImageFormatPlugin) {
    Window window(false);
    window.show();
    Window::settle();
    window.view().showApplicationMenu();
    ASSERT_NE(window.view().applicationMenu(), nullptr);
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* plugin : {"/libqgif.so", "/libqico.so", "/libqjpeg.so"}) {
        EXPECT_FALSE(mapped.contains(plugin)) << plugin;
    }
}

// A page sets the same symbol on several widgets and again whenever the text beside it changes: the
// picture is drawn once, and everything it depends on still tells pictures apart.
TEST(StartUp, AnIconIsDrawnOncePerSymbolColourSizeAndMode) {
    ensureApplication();
    const QString plus = QStringLiteral("plus");
    const QPixmap first = Icons::pixmap(plus, Theme::accent(), 16);
    EXPECT_EQ(Icons::pixmap(plus, Theme::accent(), 16).cacheKey(), first.cacheKey());

    const QImage drawn = first.toImage();
    EXPECT_NE(Icons::pixmap(plus, Theme::red(), 16).toImage(), drawn);
    EXPECT_NE(Icons::pixmap(QStringLiteral("xmark"), Theme::accent(), 16).toImage(), drawn);
    EXPECT_NE(Icons::icon(plus, Theme::accent()).pixmap(16, 16, QIcon::Disabled).toImage(), drawn);
    EXPECT_EQ(Icons::pixmap(plus, Theme::accent(), 20).size(), QSize(20, 20));
}

// Widgets that paint their icon at every paint get the same picture, placed where they ask; a scaled
// painter still gets a drawing at its scale.
TEST(StartUp, APaintedIconIsTheCachedPicture) {
    ensureApplication();
    const QIcon icon = Icons::icon(QStringLiteral("gearshape"), Theme::accent());
    QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QImage expected = painted;
    {
        QPainter painter(&painted);
        painter.translate(3, 0);
        icon.paint(&painter, QRect(5, 7, 17, 17));
    }
    {
        QPainter painter(&expected);
        painter.drawPixmap(8, 7, Icons::pixmap(QStringLiteral("gearshape"), Theme::accent(), 17));
    }
    EXPECT_EQ(painted, expected);

    QImage scaled(40, 40, QImage::Format_ARGB32_Premultiplied);
    scaled.fill(Qt::transparent);
    {
        QPainter painter(&scaled);
        painter.scale(2, 2);
        icon.paint(&painter, QRect(0, 0, 17, 17));
    }
    EXPECT_NE(qAlpha(scaled.pixel(30, 17)) + qAlpha(scaled.pixel(17, 30)) + qAlpha(scaled.pixel(17, 17)), 0);
}

// Every colour a role has in one scheme and not in the other, as style sheets write them.
QSet<QString> onlyIn(Theme::Scheme scheme) {
    const Theme::Role roles[] = {
        Theme::accentText,        Theme::green,         Theme::orange,        Theme::red,
        Theme::primaryText,       Theme::secondaryText, Theme::disabledText,  Theme::windowBackground,
        Theme::controlBackground, Theme::surface,       Theme::surfaceHover,  Theme::surfacePressed,
        Theme::cardFill,          Theme::separator,     Theme::strongOutline, Theme::switchTrack,
        Theme::faintFill};
    auto collect = [&](Theme::Scheme in) {
        Theme::setScheme(in);
        QSet<QString> colours;
        for (Theme::Role role : roles) {
            colours << Theme::css(role());
        }
        return colours;
    };
    const Theme::Scheme before = Theme::scheme();
    const Theme::Scheme other = scheme == Theme::Scheme::dark ? Theme::Scheme::light : Theme::Scheme::dark;
    QSet<QString> only = collect(scheme) - collect(other);
    Theme::setScheme(before);
    return only;
}

// Widgets whose own style sheet, or label text colour, still names a colour of the scheme left behind.
QStringList stale(QWidget* top, const QSet<QString>& oldColours) {
    QStringList found;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        const QString ink = qobject_cast<QLabel*>(widget) != nullptr
                                ? Theme::css(widget->palette().color(QPalette::WindowText))
                                : QString();
        for (const QString& colour : oldColours) {
            if (widget->styleSheet().contains(colour, Qt::CaseInsensitive) ||
                ink.compare(colour, Qt::CaseInsensitive) == 0) {
                found << QStringLiteral("%1 (%2): %3")
                             .arg(widget->objectName(),
                                  QString::fromLatin1(widget->metaObject()->className()), colour);
            }
        }
    }
    return found;
}

double lightness(QWidget* widget) {
    const QImage picture = widget->grab().toImage();
    return QColor(picture.pixel(picture.width() - 4, picture.height() - 4)).lightnessF();
}

// Under the application's style sheet, a label keeps the text colour it was given, and placeholders and
// disabled text take the theme's colours for them rather than the primary text colour.
TEST(LiveScheme, TextColoursSurviveTheStyleSheet) {
    Window window(true);
    QWidget host;
    auto* secondary = new QLabel(QStringLiteral("secondary"), &host);
    Theme::setTextColour(secondary, Theme::secondaryText);
    auto* field = new QLineEdit(&host);
    field->setPlaceholderText(QStringLiteral("Profile name"));
    auto* off = new QLabel(QStringLiteral("off"), &host);
    off->setEnabled(false);
    host.show();
    Window::settle();
    EXPECT_EQ(secondary->palette().color(QPalette::WindowText), Theme::secondaryText());
    EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), Theme::placeholderText());
    EXPECT_EQ(off->palette().color(QPalette::Disabled, QPalette::WindowText), Theme::disabledText());
}

// The desktop turns dark and back while the window is open on a rule: every page, built before or
// after the change, takes the new scheme, including what keeps colours in style sheets.
TEST(LiveScheme, EveryPageFollowsADesktopSwitchWhileOpen) {
    ASSERT_EQ(Theme::scheme(), Theme::Scheme::light);
    Window window(true);
    window.view().resize(1000, 700);
    window.show();
    window.store().starter();
    window.select(window.store().profile().rules.front().id);
    window.view().setPage(ContentView::diagnosticsPage);
    window.view().setPage(ContentView::rulesPage);
    Window::settle();
    ASSERT_GT(lightness(&window.view()), 0.8);

    for (Theme::Scheme scheme : {Theme::Scheme::dark, Theme::Scheme::light}) {
        SCOPED_TRACE(scheme == Theme::Scheme::dark ? "to dark" : "back to light");
        const Theme::Scheme left = Theme::scheme();
        Theme::switchScheme(*qApp, scheme);
        for (const QString& page : {ContentView::rulesPage, ContentView::setupPage,
                                    ContentView::diagnosticsPage, ContentView::settingsPage}) {
            window.view().setPage(page);
        }
        window.view().setPage(ContentView::rulesPage);
        Window::settle();
        EXPECT_EQ(stale(&window.view(), onlyIn(left)), QStringList());
        EXPECT_EQ(window.view().palette().color(QPalette::Window), Theme::windowBackground());
        EXPECT_EQ(lightness(&window.view()) < 0.5, scheme == Theme::Scheme::dark);
    }
}

}  // namespace
}  // namespace corvantis
