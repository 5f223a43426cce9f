/*
 * Runs the reg command through the current ToolRunner and judges it by its start flag and exit
 * code.
 */
#include "RegeditLastKey.h"

#include "ToolRunner.h"

#include <QDebug>
#include <QStringList>

bool refreshRegeditLastKey()
{
    ToolRunner::Run run;
    run.program = QStringLiteral("reg");
    // The /f switch overwrites an existing value without a prompt, which would otherwise hold the
    // run until its wait ends.
    run.arguments = QStringList {
        QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\RegEdit"),
        QStringLiteral("/v"),  QStringLiteral("LastKey"),
        QStringLiteral("/d"),  QStringLiteral("HKEY_CURRENT_USER"),
        QStringLiteral("/f")
    };
    run.finishWaitMs = 3000;
    const ToolRunner::Result result = ToolRunner::current().run(run);
    qDebug() << "refreshRegeditLastKey exit code" << result.exitCode;
    return result.started && result.exitCode == 0;
}
