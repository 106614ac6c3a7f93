// The yardstick for start-up figures: the smallest Qt Widgets program that maps a window of the main
// window's size with one line of text, built with the same flags as the program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello, world"));
    window.setAlignment(Qt::AlignCenter);
    window.resize(1120, 760);
    window.show();
    return QApplication::exec();
}
