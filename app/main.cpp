// Program entry. Until the main window exists this opens a placeholder window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Halvorn Manager");
    QMainWindow w;
    w.setWindowTitle("Halvorn Manager");
    w.resize(800, 600);
    w.show();
    return app.exec();
}
