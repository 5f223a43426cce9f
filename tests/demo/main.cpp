#include "AppStartup.h"
#include "DemoRig.h"
#include "MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

// The program's window with simulated devices and the fake cloud behind it, for trying every page without
// hardware (scripts/demo.sh). It keeps its database, schemes and downloads in the working folder.
int main(int argc, char *argv[])
{
    AppStartup::prepareProcess();
    QApplication app(argc, argv);
    AppStartup::Translators translators;
    AppStartup::Language language;
    if (!AppStartup::prepareApplication(translators, &language))
        return 1;
    DemoRig rig;
    if (!rig.start())
        return 1;

    MainWindow window(rig.windowOptions(QDir::currentPath()));
    window.setWindowTitle(QStringLiteral("HALVORIS"));
    window.show();
    AppStartup::applyTheme();
    rig.simulateLoaders();
    rig.connect(window);
    QTextStream(stdout) << "Demo: fake cloud at " << rig.cloud().server().url().toString() << ", account "
                        << DemoCloud::Account << ", password " << DemoCloud::Password << Qt::endl;

    const int code = app.exec();
    window.cleanupBeforeExit();
    rig.disconnect();
    return code;
}
