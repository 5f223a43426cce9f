#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("RV5920_ISP_Tool"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
