/*
 * Starts the application, shows the form and reports exceptions from setup in a message box,
 * returning 1.
 */
#include "LibusbRv5920Transport.h"
#include "TForm1.h"
#include "VclDialogs.h"

#include <QApplication>
#include <exception>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    try {
        // Declared before the form that uses it, so it is destroyed after it.
        LibusbRv5920Transport transport;
        TForm1 form(transport, TForm1::Options {});
        form.show();
        return app.exec();
    } catch (const std::exception &error) {
        VclDialogs().messageBox(QStringLiteral("Error"), QString::fromLocal8Bit(error.what()), QMessageBox::Critical,
                                QMessageBox::Ok);
        return 1;
    }
}
