#pragma once

#include <QProxyStyle>

namespace corvantis {

// The desktop's widget style, with one icon of our own: the overflow button of a menu bar. The base
// style builds that icon from a picture it does not ship, and looking for it makes Qt load every
// image-format plugin (GIF, ICO, JPEG and the libraries behind them, half a megabyte) when the window
// adds its application menu, for a button that a bar with one menu never shows.
// Every picker's list is drawn by the plain item delegate: the menu-like one of the base style sizes its
// rows from the style's menu metrics and its list from the sheet's, which left each list a row short.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

  public:
    // `baseKey`: the style to draw with, as QStyleFactory names it.
    explicit ApplicationStyle(const QString& baseKey);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
};

}  // namespace corvantis
