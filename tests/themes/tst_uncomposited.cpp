#include "AlertboxDialog.h"
#include "CustomMenu.h"
#include "DesktopCompositing.h"
#include "SubmitDialog.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "Toast.h"
#include "UploadFileDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// What lies under the popups: a colour that is neither theme's panel nor black.
const QColor GLOB_Desk(90, 140, 110);

// The screen's pixels where the widget lies.
QImage onScreen(const QWidget *widget)
{
    const QRect area = widget->frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) <= 24;
}

// The popups whose corners are clear, as their owners make them.
std::vector<std::pair<QString, std::unique_ptr<QWidget>>> roundedPopups()
{
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> popups;
    auto alert = std::make_unique<AlertboxDialog>();
    alert->setTitle(QStringLiteral("提示"));
    alert->setMessage(QStringLiteral("确定要删除这个预设吗？"));
    popups.emplace_back(QStringLiteral("AlertboxDialog"), std::move(alert));
    popups.emplace_back(QStringLiteral("UploadFileDialog"), std::make_unique<UploadFileDialog>());
    popups.emplace_back(QStringLiteral("SubmitDialog"), std::make_unique<SubmitDialog>());
    auto menu = std::make_unique<CustomMenu>();
    menu->setItems({ QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz"), QStringLiteral("96 kHz") });
    popups.emplace_back(QStringLiteral("CustomMenu"), std::move(menu));
    auto toast = std::make_unique<Toast>();
    toast->setMessage(QStringLiteral("主题应用成功"));
    toast->setStatus(Toast::Success);
    popups.emplace_back(QStringLiteral("Toast"), std::move(toast));
    return popups;
}

} // namespace

// The rounded popups on a real X server without a compositing manager (Xvfb), as the screen shows them.
class TestUncomposited : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(!DesktopCompositing::isActive());
    }

    void popupsShowNoBlack_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("light") << QStringLiteral("normal-white");
        QTest::newRow("dark") << QStringLiteral("normal-black");
    }

    // Each popup over a coloured desk: its corners show the desk, its middle what it paints, nowhere black.
    void popupsShowNoBlack()
    {
        QFETCH(QString, sheet);
        const ThemeSheets::Scoped scoped(sheet);
        QWidget desk;
        desk.setStyleSheet(QStringLiteral("background-color: %1;").arg(GLOB_Desk.name()));
        desk.setGeometry(QGuiApplication::primaryScreen()->geometry());
        desk.show();
        QVERIFY(TestHelpers::waitExposed(&desk));
        QStringList faults;
        for (const auto &made : roundedPopups()) {
            QWidget *popup = made.second.get();
            popup->move(200, 150);
            popup->show();
            QVERIFY(TestHelpers::waitExposed(popup));
            // As the window draws itself, its opaque background included.
            const QImage own = popup->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QPoint middle = own.rect().center();
            // The X server shows the window once its first frame is flushed.
            QImage screen;
            const bool drawn = TestHelpers::waitUntil([&] {
                screen = onScreen(popup);
                return screen.size() == own.size() && near(screen.pixelColor(middle), own.pixelColor(middle));
            });
            TestHelpers::saveLook(
                screen, QStringLiteral("screen_%1_%2").arg(made.first, QLatin1String(QTest::currentDataTag())));
            if (!drawn)
                faults << made.first + QStringLiteral(": the screen shows ") + screen.pixelColor(middle).name();
            else if (!near(screen.pixelColor(0, 0), GLOB_Desk))
                faults << made.first + QStringLiteral(": its corner shows ") + screen.pixelColor(0, 0).name();
            popup->hide();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
    }
};

HALVORIS_TEST_CLASS(TestUncomposited)
#include "tst_uncomposited.moc"
