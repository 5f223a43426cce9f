/*
 * Tests the built sheets as text and as input to Qt's style sheet parser. One test looks for
 * leftover tokens and missing resource files, then applies the sheet and gathers what Qt logs; the
 * other searches each sheet for its two accent colours. Both take their rows from _data slots that
 * build resource paths from the look names.
 */
#include "TestRegistry.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

const char *const GLOB_Looks[] = { "normal", "vexa-zy", "kyralpro-zy", "talvek-zy", "olva-zy-dsp", "normal-quarnel" };

// A file that cannot be opened gives an empty string, which the size check in the first test turns
// into a failure.
QString sheetText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Lives at namespace scope because a Qt message handler is a plain function and cannot capture a
// local list.
QStringList warnings;

// Keeps warnings and critical messages and drops the other types. While it is installed, none of
// them reach the usual output.
void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        warnings << message;
}

} // namespace

// The twelve generated sheets: present, fully filled in, parsed by Qt, and carrying each look's accent pair.
class TestStyleSheets : public QObject
{
    Q_OBJECT

private slots:
    void everySheetIsFilledInAndParses_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *look : GLOB_Looks)
            for (const char *variant : { "white", "black" })
                QTest::addRow("%s-%s", look, variant)
                    << QStringLiteral(":/styles/stylesheet-%1-%2.qss").arg(QLatin1String(look), QLatin1String(variant));
    }

    void everySheetIsFilledInAndParses()
    {
        QFETCH(QString, path);
        const QString sheet = sheetText(path);
        QVERIFY2(sheet.size() > 1000, qPrintable(path));
        // Matches a name enclosed by two @ signs, such as @accent_0@.
        QVERIFY2(!sheet.contains(QRegularExpression(QStringLiteral("@[A-Za-z0-9_]+@"))), "a token was left unfilled");
        // Every url() the sheet names is in the bundle.
        QRegularExpression url(QStringLiteral("url\\((:[^)]+)\\)"));
        for (auto it = url.globalMatch(sheet); it.hasNext();) {
            const QString resource = it.next().captured(1);
            QVERIFY2(QFile::exists(resource), qPrintable(resource));
        }
        // Icon properties given as quoted strings escape the url() search above. For a property
        // ending in Icon, IconPath or Image with the value ":/a.svg", the capture is :/a.svg.
        QRegularExpression iconPath(QStringLiteral("qproperty-\\w+(?:Icon|IconPath|Image):\\s*\"(:[^\"]+)\""));
        for (auto it = iconPath.globalMatch(sheet); it.hasNext();) {
            const QString resource = it.next().captured(1);
            QVERIFY2(QFile::exists(resource), qPrintable(resource));
        }

        warnings.clear();
        // The handler goes in before the sheet is applied and comes out before the final check,
        // because a failing QVERIFY2 returns at once and would leave it installed for later tests.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        qApp->setStyleSheet(sheet);
        // The button gives Qt a widget to style; ensurePolished applies the sheet to it without
        // showing it.
        QPushButton button(QStringLiteral("x"));
        button.ensurePolished();
        qInstallMessageHandler(previous);
        qApp->setStyleSheet(QString());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // Each of the twelve sheets has one row. Two light sheets, vexa-zy and normal-quarnel, expect
    // the same grey pair as the dark ones.
    void lightSheetsCarryTheirAccentAndDarkSheetsTheGreyPair_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("accent0");
        QTest::addColumn<QString>("accent1");
        const QString grey0 = QStringLiteral("211, 209, 209");
        const QString grey1 = QStringLiteral("139, 138, 140");
        const auto row = [](const char *name, const char *a0, const char *a1) {
            QTest::newRow(name) << QStringLiteral(":/styles/stylesheet-%1.qss").arg(QLatin1String(name))
                                << QString::fromLatin1(a0) << QString::fromLatin1(a1);
        };
        row("normal-white", "209, 221, 233", "235, 219, 196");
        row("vexa-zy-white", "211, 209, 209", "139, 138, 140");
        row("kyralpro-zy-white", "237, 244, 255", "205, 221, 247");
        row("talvek-zy-white", "250, 242, 223", "213, 228, 165");
        row("olva-zy-dsp-white", "243, 210, 141", "247, 233, 183");
        for (const char *look : GLOB_Looks)
            QTest::addRow("%s-black", look)
                << QStringLiteral(":/styles/stylesheet-%1-black.qss").arg(QLatin1String(look)) << grey0 << grey1;
        QTest::newRow("normal-quarnel-white")
            << QStringLiteral(":/styles/stylesheet-normal-quarnel-white.qss") << grey0 << grey1;
    }

    void lightSheetsCarryTheirAccentAndDarkSheetsTheGreyPair()
    {
        QFETCH(QString, path);
        QFETCH(QString, accent0);
        QFETCH(QString, accent1);
        const QString sheet = sheetText(path);
        // The pattern stops after the third number, so "rgba(209, 221, 233, " is found whatever
        // the alpha. The spacing must match exactly.
        QVERIFY(sheet.contains(QStringLiteral("rgba(%1, ").arg(accent0)));
        QVERIFY(sheet.contains(QStringLiteral("rgba(%1, ").arg(accent1)));
    }
};

HALVORIS_TEST_CLASS(TestStyleSheets)
#include "tst_stylesheets.moc"
