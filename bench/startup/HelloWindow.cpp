// The yardstick for start-up figures: the smallest Qt Widgets program that maps a window of the main
// window's size with one line of text, built with the same flags as the program.
//
// With --measure-text it measures that line before it maps, as every window whose layout follows its
// contents has to. Given a size, the plain one leaves its fonts (loading the font configuration,
// listing the installed fonts, opening a face) to its first drawing, after the map.
#include <QApplication>
#include <QLabel>
#include <cstring>

int main(int argc, char** argv) {
    const bool measureText = argc > 1 && std::strcmp(argv[1], "--measure-text") == 0;
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello, world"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1120, 760);
    if (measureText) {
        (void)window.sizeHint();
    }
    window.show();
    return QApplication::exec();
}
