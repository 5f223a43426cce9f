#include "AlertboxDialog.h"
#include "CustomMenu.h"
#include "DesktopCompositing.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"
#include "Toast.h"

#include <QTest>
#include <functional>
#include <memory>

namespace {

// The popups that paint rounded outlines, each as its owner makes it.
std::vector<std::pair<QString, std::unique_ptr<QWidget>>> roundedPopups()
{
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> popups;
    auto alert = std::make_unique<AlertboxDialog>();
    alert->setMessage(QStringLiteral("确定要删除这个预设吗？"));
    popups.emplace_back(QStringLiteral("alert"), std::move(alert));
    auto menu = std::make_unique<CustomMenu>();
    menu->setItems({ QStringLiteral("44.1 kHz"), QStringLiteral("48 kHz") });
    popups.emplace_back(QStringLiteral("menu"), std::move(menu));
    auto toast = std::make_unique<Toast>();
    toast->setMessage(QStringLiteral("主题应用成功"));
    popups.emplace_back(QStringLiteral("toast"), std::move(toast));
    return popups;
}

} // namespace

// Rounded popups are translucent where the desktop blends them, and opaque with their corners cut away where it
// does not.
class TestTranslucentWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { DesktopCompositing::setAnswerForTests(std::nullopt); }

    void followsTheDesktop_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::newRow("compositing manager") << true;
        QTest::newRow("none") << false;
    }

    void followsTheDesktop()
    {
        QFETCH(bool, composited);
        DesktopCompositing::setAnswerForTests(composited);
        // The toast's outline is its sheet's.
        const ThemeSheets::Scoped sheet(QStringLiteral("normal-black"));
        for (const auto &made : roundedPopups()) {
            QWidget *popup = made.second.get();
            popup->resize(300, 200);
            popup->show();
            QVERIFY(TestHelpers::waitExposed(popup));
            const QString name = made.first;
            QCOMPARE(popup->testAttribute(Qt::WA_TranslucentBackground), composited);
            if (composited) {
                QVERIFY2(popup->mask().isEmpty(), qPrintable(name));
                continue;
            }
            // Opaque, filled before it paints, and cut to its outline: corners out, the middle and edges in.
            QVERIFY2(!popup->testAttribute(Qt::WA_NoSystemBackground), qPrintable(name));
            const QRegion mask = popup->mask();
            const QRect area = popup->rect();
            QVERIFY2(!mask.contains(area.topLeft()) && !mask.contains(area.bottomRight()), qPrintable(name));
            QVERIFY2(mask.contains(area.center()) && mask.contains(QPoint(area.center().x(), 2)), qPrintable(name));
            // The mask follows a new size, where the popup takes one.
            if (popup->minimumSize() == popup->maximumSize())
                continue;
            popup->resize(area.size() + QSize(60, 40));
            QCoreApplication::processEvents();
            const QRect grown = popup->rect();
            QVERIFY2(popup->mask().contains(QPoint(grown.right() - 10, grown.center().y()))
                         && !popup->mask().contains(grown.bottomRight()),
                     qPrintable(name));
        }
    }
};

HALVORIS_TEST_CLASS(TestTranslucentWindow)
#include "tst_translucentwindow.moc"
