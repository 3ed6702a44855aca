#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Varnholt (Zimbrel Style)");
    window.resize(1150, 850);
    window.show();
    return app.exec();
}
