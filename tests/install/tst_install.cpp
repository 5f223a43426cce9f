/*
 * Checks a fresh installation of the programs together with the udev rules it brings. TestInstall
 * fills one temporary prefix at the start; its other slots look for files there, run the launcher
 * in a reduced copy and compare the installed rules with the device tables. The helpers bring
 * table rows and rules to the same text form, so the two sides can be compared as sets.
 * TestUdevRuleReader covers the reader this comparison relies on, and TestDeviceAccess the warning
 * for a node that may not be opened.
 */
#include "ChipModels.h"
#include "DeviceAccess.h"
#include "FirmwareUpdater.h"
#include "Monitor/SupportedProducts.h"
#include "TestRegistry.h"
#include "UdevRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString GLOB_BinDir = QStringLiteral("bin");
const QString GLOB_EntryPath = QStringLiteral("share/applications/halvoris-software.desktop");

// Gives an empty text when the file cannot be opened. An unreadable rule file therefore parses
// without errors, and it is the later comparison with expectedNodes, which always holds the tty
// node, that fails.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeScript(const QString &path, const QByteArray &text)
{
    // Removing first replaces a link at this path instead of writing through it to its target.
    QFile::remove(path);
    QFile file(path);
    // A short write counts as a failure too, so a cut-off script is never made executable here.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        return false;
    file.close();
    return file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Runs a program to its end; its exit code, or -1 when it does not start or end in time.
int run(const QString &program, const QStringList &arguments, QString *output = nullptr,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is five minutes. On this path *output keeps what it held before, and the QProcess
    // destructor kills a program that is still running.
    if (!process.waitForFinished(300000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    // After a crash the exit code means nothing, so it is not passed on.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The folders of a program's run path as the dynamic linker reads them, $ORIGIN resolved; existing ones only.
QStringList runPathOf(const QString &program)
{
    const QString readelf = QStandardPaths::findExecutable(QStringLiteral("readelf"));
    QString dynamic;
    // The marker text takes the place of a folder, so the caller's check fails and prints the
    // reason.
    if (readelf.isEmpty() || run(readelf, { QStringLiteral("-d"), program }, &dynamic) != 0)
        return { QStringLiteral("(readelf -d failed)") };
    // Takes both spellings readelf prints, "Library rpath: [...]" and "Library runpath: [...]".
    // Without such an entry the capture is empty and so is the list.
    const QRegularExpressionMatch entry
        = QRegularExpression(QStringLiteral("Library r(?:un)?path: \\[([^\\]]*)\\]")).match(dynamic);
    QStringList folders;
    for (QString folder : entry.captured(1).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // For a program in /p/bin, "$ORIGIN/../lib" becomes /p/bin/../lib and is returned as
        // /p/lib.
        folder.replace(QLatin1String("$ORIGIN"), QFileInfo(program).absolutePath());
        if (QFileInfo(folder).isDir())
            folders << QFileInfo(folder).canonicalFilePath();
    }
    return folders;
}

// One node kind of one device, as a rule names it.
QString node(const QString &subsystem, quint16 vendorId, quint16 productId)
{
    // Pads each id to four lower-case hex digits, the form nodeOfRule demands of a rule: hidraw
    // with 0x31B2 and 0x1112 gives "hidraw 31b2:1112".
    return QStringLiteral("%1 %2:%3")
        .arg(subsystem)
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'));
}

// What the rules must open: the scanned products' HID and USB nodes, the serial bootloader's port, the chip
// tool's products and update identities through USB.
QSet<QString> expectedNodes()
{
    QSet<QString> nodes;
    for (const SupportedProduct &product : supportedProducts()) {
        nodes << node(QStringLiteral("hidraw"), product.vendorId, product.productId)
              << node(QStringLiteral("usb"), product.vendorId, product.productId);
    }
    nodes << node(QStringLiteral("tty"), FirmwareUpdater::BOOTLOADER_VID, FirmwareUpdater::BOOTLOADER_PID);
    // The set absorbs ids that several tables share, so a device listed twice still expects one
    // rule per node kind.
    QList<const char *> matches { ChipModels::VendorProductMatch, ChipModels::VendorChipMatch };
    for (const ChipModels::ModelRow &row : ChipModels::ModelTable)
        matches << row.match;
    for (const char *match : matches) {
        quint16 vendorId = 0;
        quint16 productId = 0;
        // A match text that yields no ids goes in as an entry of its own, so the comparison with
        // the rules fails instead of passing over the table row.
        if (ChipModels::idsOfMatch(match, &vendorId, &productId))
            nodes << node(QStringLiteral("usb"), vendorId, productId);
        else
            nodes << QStringLiteral("unreadable match text ") + QLatin1String(match);
    }
    return nodes;
}

// The node a rule opens; empty, with the reason in *problem, when it is not one of ours.
QString nodeOfRule(const UdevRules::Rule &rule, QString *problem)
{
    const QString subsystem = rule.value(QStringLiteral("SUBSYSTEM"), QStringLiteral("=="));
    // The usb subsystem also holds the interfaces, which have no ids of their own: the rule names the device.
    const bool usb = subsystem == QLatin1String("usb");
    // ATTR compares the attributes of the device itself, while ATTRS also searches its parents.
    // The hidraw and tty nodes need the latter, because the ids belong to the USB device above
    // them.
    const QString idKey = usb ? QStringLiteral("ATTR") : QStringLiteral("ATTRS");
    const QString vendor = rule.value(idKey, QStringLiteral("=="), QStringLiteral("idVendor"));
    const QString product = rule.value(idKey, QStringLiteral("=="), QStringLiteral("idProduct"));
    // The kernel shows these ids as four lower-case hex digits and udev compares them as text, so
    // a rule with "31B2" would not match and is refused here.
    static const QRegularExpression id(QStringLiteral("^[0-9a-f]{4}$"));
    // value returns the first TAG+= pair, so a rule that adds another tag ahead of uaccess is
    // refused as well.
    if (rule.value(QStringLiteral("TAG"), QStringLiteral("+=")) != QLatin1String("uaccess"))
        *problem = QStringLiteral("line %1 does not tag the node for the seat's user").arg(rule.line);
    else if (usb && rule.value(QStringLiteral("ENV"), QStringLiteral("=="), QStringLiteral("DEVTYPE")) != "usb_device")
        *problem = QStringLiteral("line %1 does not keep to USB devices").arg(rule.line);
    else if (!id.match(vendor).hasMatch() || !id.match(product).hasMatch())
        *problem = QStringLiteral("line %1 names no device by its ids").arg(rule.line);
    else
        return subsystem + QLatin1Char(' ') + vendor + QLatin1Char(':') + product;
    return QString();
}

} // namespace

// cmake --install into a temporary prefix, as a user would install the programs.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them when it fails, so they can take a
    // complete prefix for granted.
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QString output;
        const int code = run(QStringLiteral(HALVORIS_CMAKE),
                             { QStringLiteral("--install"), QStringLiteral(HALVORIS_BUILD_DIR),
                               QStringLiteral("--prefix"), m_prefix.path() },
                             &output);
        QVERIFY2(code == 0, qPrintable(output));
    }

    void installsTheProgramsAndTheirDesktopFiles()
    {
        for (const QString &program : { QStringLiteral("HalvorisSoftware"), QStringLiteral("RV5920_ISP_Tool"),
                                        QStringLiteral("halvoris-software") }) {
            const QFileInfo file(path(GLOB_BinDir + QLatin1Char('/') + program));
            QVERIFY2(file.isFile() && file.isExecutable(), qPrintable(file.filePath()));
        }
        // The firmware page starts the chip tool from the program's firmware folder.
        const QFileInfo tool(
            path(GLOB_BinDir + QStringLiteral("/firmware/") + QStringLiteral(HALVORIS_CHIP_TOOL_FILE)));
        // Both sides are resolved through links, so the firmware entry must lead to the very file
        // in bin, and a separate copy would fail. Two missing files would compare equal as empty
        // paths, but the loop above has already shown that the tool exists.
        QCOMPARE(tool.canonicalFilePath(), QFileInfo(path(GLOB_BinDir + "/RV5920_ISP_Tool")).canonicalFilePath());
        // The program finds the USB audio driver's API among the libraries, through its run path, and the driver's
        // custom.ini below its own folder.
        const QFileInfo library(path(QStringLiteral(HALVORIS_INSTALL_LIBDIR "/libtusbaudioapi.so")));
        QVERIFY2(library.isFile(), qPrintable(library.filePath()));
        QVERIFY(!QFileInfo::exists(path(GLOB_BinDir + "/libtusbaudioapi.so")));
        const QStringList runPath = runPathOf(path(GLOB_BinDir + "/HalvorisSoftware"));
        // canonicalPath resolves links just as runPathOf does. Without that, a temporary folder
        // reached through a link would not compare equal.
        QVERIFY2(runPath.contains(library.canonicalPath()), qPrintable(runPath.join(':')));
        QVERIFY(QFileInfo::exists(path(GLOB_BinDir + "/Driver/QUARNEL_DRIVER/x64/custom.ini")));

        const QString entry = readText(path(GLOB_EntryPath));
        QVERIFY(entry.startsWith(QLatin1String("[Desktop Entry]\n")));
        // The leading newline ties the key to the start of a line, so a TryExec entry cannot pass
        // for it. The path must be the absolute one inside this prefix.
        QVERIFY(entry.contains(QStringLiteral("\nExec=") + path(GLOB_BinDir + "/halvoris-software") + "\n"));
        const QRegularExpressionMatch icon = QRegularExpression(QStringLiteral("\nIcon=([^\n]+)\n")).match(entry);
        QVERIFY(icon.hasMatch());
        // The captured name goes into the file name as it stands, so the entry must give a bare
        // icon name without folder or suffix.
        QVERIFY(
            QFileInfo::exists(path(QStringLiteral("share/icons/hicolor/scalable/apps/") + icon.captured(1) + ".svg")));
        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        // The validator is optional, and a machine without it skips this part. Its report is
        // searched as well, so an error it prints fails the test even with exit code 0.
        if (!validator.isEmpty()) {
            QString report;
            QVERIFY2(run(validator, { path(GLOB_EntryPath) }, &report) == 0, qPrintable(report));
            QVERIFY2(!report.contains(QLatin1String("error")), qPrintable(report));
        }
    }

    void launcherStartsTheProgramInTheUsersDataFolder_data()
    {
        // The two rows cover the XDG rule for the data folder: $XDG_DATA_HOME when it is set,
        // otherwise $HOME/.local/share.
        QTest::addColumn<bool>("dataHomeSet");
        QTest::newRow("XDG_DATA_HOME") << true;
        QTest::newRow("default below the home folder") << false;
    }

    void launcherStartsTheProgramInTheUsersDataFolder()
    {
        QFETCH(bool, dataHomeSet);
        // A copy of the installed folder whose program only reports where and how it was started.
        QTemporaryDir copy;
        const QString bin = copy.filePath(GLOB_BinDir);
        QVERIFY(QDir().mkpath(bin + "/firmware"));
        QVERIFY(QFile::copy(path(GLOB_BinDir + "/halvoris-software"), bin + "/halvoris-software"));
        // The relative target is read from the firmware folder and so means RV5920_ISP_Tool in
        // bin, which this copy lacks. The link dangles, which is enough because only link targets
        // are compared below.
        QVERIFY(QFile::link("../RV5920_ISP_Tool", bin + "/firmware/" + HALVORIS_CHIP_TOOL_FILE));
        // Prints the working folder, the variable and the arguments, separated by bars, for the
        // single comparison below.
        QVERIFY(writeScript(bin + "/HalvorisSoftware", "#!/bin/sh\necho \"$PWD|$HALVORIS_APPLICATION_DIR|$*\"\n"));

        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        // Removed for both rows, so a value from the tester's own session cannot send the launcher
        // to a real data folder.
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
        if (dataHomeSet)
            environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        QString output;
        QCOMPARE(run(bin + "/halvoris-software", { QStringLiteral("--restart") }, &output, environment), 0);

        const QString data = home.filePath(dataHomeSet ? QStringLiteral("data") : QStringLiteral(".local/share"))
            + "/HalvorisSoftware";
        // With home at /tmp/h and the variable set, the expected line is
        // /tmp/h/data/HalvorisSoftware twice, then --restart, joined by bars. Only the working
        // folder is compared in canonical form; the variable must hold the path as it was put
        // together from the environment.
        QCOMPARE(output.trimmed(), QDir(data).canonicalPath() + "|" + data + "|--restart");
        // The firmware page finds the chip tool in the folder it downloads into.
        QCOMPARE(QFileInfo(data + "/firmware/" + HALVORIS_CHIP_TOOL_FILE).symLinkTarget(),
                 QFileInfo(bin + "/firmware/" + HALVORIS_CHIP_TOOL_FILE).absoluteFilePath());
        // The launcher may create folders in the home folder but no files directly in it. Without
        // the Hidden filter a dot file would go unnoticed.
        QVERIFY(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void rulesOpenExactlyTheTablesDevicesToTheSeatsUser()
    {
        const QString file = path(QStringLiteral("lib/udev/rules.d/") + DeviceAccess::ruleFileName());
        const UdevRules::Parsed parsed = UdevRules::parse(readText(file));
        QVERIFY2(parsed.errors.isEmpty(), qPrintable(parsed.errors.join('\n')));
        QSet<QString> opened;
        for (const UdevRules::Rule &rule : parsed.rules) {
            QString problem;
            const QString node = nodeOfRule(rule, &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // Checked before inserting, because the set would swallow a second rule for the same
            // node.
            QVERIFY2(!opened.contains(node), qPrintable(node));
            opened << node;
        }
        // Equality works both ways: a rule for a device outside the tables fails the test just
        // like a missing rule.
        QCOMPARE(opened, expectedNodes());

        // The installed udev's own check, where it has one.
        const QString udevadm = QStandardPaths::findExecutable(QStringLiteral("udevadm"));
        // Asking for the help of verify shows whether this udevadm knows the subcommand; where it
        // does not, the check is left out.
        if (!udevadm.isEmpty() && run(udevadm, { QStringLiteral("verify"), QStringLiteral("--help") }) == 0) {
            QString report;
            QVERIFY2(run(udevadm, { QStringLiteral("verify"), file }, &report) == 0, qPrintable(report));
        }
    }

private:
    QString path(const QString &relative) const { return m_prefix.filePath(relative); }

    // Shared by the slots of this class; the folder is deleted together with the test object.
    QTemporaryDir m_prefix;
};

// The rule reader itself: what udev refuses, it refuses.
class TestUdevRuleReader : public QObject
{
    Q_OBJECT

private slots:
    void readsRules()
    {
        const UdevRules::Parsed parsed = UdevRules::parse(
            QStringLiteral("# comment\n\nSUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"31b2\", \\\n  TAG+=\"uaccess\"\n"
                           "SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", MODE=\"0660\"\n"));
        QVERIFY(parsed.errors.isEmpty());
        QCOMPARE(parsed.rules.size(), 2);
        QCOMPARE(parsed.rules.at(0).line, 3);
        QCOMPARE(parsed.rules.at(0).value("ATTRS", "==", "idVendor"), QStringLiteral("31b2"));
        QCOMPARE(parsed.rules.at(0).value("TAG", "+="), QStringLiteral("uaccess"));
        QCOMPARE(parsed.rules.at(1).value("MODE", "="), QStringLiteral("0660"));
    }

    void refusesWhatUdevRefuses_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("unquoted value") << "SUBSYSTEM==hidraw, TAG+=\"uaccess\"";
        // The key is misspelled on purpose.
        QTest::newRow("unknown key") << "SUBSYTEM==\"hidraw\", TAG+=\"uaccess\"";
        QTest::newRow("assignment to a match key") << "SUBSYSTEM=\"hidraw\", TAG+=\"uaccess\"";
        QTest::newRow("comparison of an assign key") << "SUBSYSTEM==\"hidraw\", MODE==\"0660\"";
        QTest::newRow("attribute key without attribute") << "ATTRS==\"31b2\", TAG+=\"uaccess\"";
        QTest::newRow("attribute on a plain key") << "SUBSYSTEM{x}==\"usb\", TAG+=\"uaccess\"";
        // The first pair must be followed by a comma or the end of the line. It finds a T, so the
        // pattern fails at column 1.
        QTest::newRow("missing comma") << "SUBSYSTEM==\"hidraw\" TAG+=\"uaccess\"";
        QTest::newRow("trailing comma") << "SUBSYSTEM==\"hidraw\", TAG+=\"uaccess\",";
        // The value runs on to the quote before uaccess, and the text behind that quote is neither
        // a comma nor the end of the line.
        QTest::newRow("unterminated value") << "SUBSYSTEM==\"hidraw, TAG+=\"uaccess\"";
        QTest::newRow("nothing assigned") << "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"31b2\"";
        // The slot below adds a newline, so the reader sees an empty second line, joins it and
        // reports the comma left at the end.
        QTest::newRow("continued to the end") << "SUBSYSTEM==\"hidraw\", \\";
    }

    void refusesWhatUdevRefuses()
    {
        QFETCH(QString, rule);
        const UdevRules::Parsed parsed = UdevRules::parse(rule + QLatin1Char('\n'));
        // parseLine stops at the first fault, so a line gives one error however much is wrong with
        // it.
        QCOMPARE(parsed.errors.size(), 1);
        QVERIFY(parsed.rules.isEmpty());
    }
};

// A device node the user may not open is named in the log with the rule file that opens it.
class TestDeviceAccess : public QObject
{
    Q_OBJECT

private slots:
    void deniedNodeNamesTheRuleFile()
    {
        // A file without permissions refuses an ordinary user; a read-only sysfs attribute refuses even root.
        QTemporaryDir dir;
        QString denied = dir.filePath(QStringLiteral("hidraw7"));
        QFile node(denied);
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        QVERIFY(node.setPermissions(QFileDevice::Permissions()));
        // Root passes over permission bits, so the open succeeds and the sysfs attribute takes the
        // file's place as the denied path.
        if (QFile(denied).open(QIODevice::ReadWrite))
            denied = QStringLiteral("/sys/devices/system/cpu/possible");
        // Must come before the call it covers. Qt Test also fails the slot when the expected
        // message never arrives, so this line is itself a check. Path and rule file name are
        // escaped because their dots would match any character.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^No permission to open %1 \\(device 31b2:1112\\): .*%2")
                                                    .arg(QRegularExpression::escape(denied),
                                                         QRegularExpression::escape(DeviceAccess::ruleFileName()))));
        QVERIFY(DeviceAccess::reportIfDenied(denied, 0x31B2, 0x1112));
    }

    void otherFailuresSayNothing()
    {
        QTemporaryDir dir;
        QFile node(dir.filePath(QStringLiteral("hidraw7")));
        QVERIFY(node.open(QIODevice::WriteOnly));
        node.close();
        // hidraw8 is never created, so this open fails for a reason other than permissions.
        QVERIFY(!DeviceAccess::reportIfDenied(dir.filePath(QStringLiteral("hidraw8")), 0x31B2, 0x1112)); // gone
        QVERIFY(!DeviceAccess::reportIfDenied(node.fileName(), 0x31B2, 0x1112)); // opens now
    }

    void usbNodesAreNamedAsUsbfsHasThem()
    {
        // Both numbers are passed as text with their leading zeros, which the path keeps: bus 3,
        // device 17 is 003/017.
        QCOMPARE(DeviceAccess::usbNodePath("003", "017"), QStringLiteral("/dev/bus/usb/003/017"));
    }
};

HALVORIS_TEST_CLASS(TestInstall)
HALVORIS_TEST_CLASS(TestUdevRuleReader)
HALVORIS_TEST_CLASS(TestDeviceAccess)
#include "tst_install.moc"
