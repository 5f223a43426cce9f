/*
 * Drives two cards through simulated clicks, resizes and setter calls, and reads the outcome back
 * from their child labels, found by accessor or by object name. The sound effect card is checked
 * for which child reports a click, how one label switches between text and icon, and how the
 * picture follows the card's size. The quick query card is checked through its debug output. Each
 * slot builds its own card on the stack, so no card state passes between slots.
 */
#include "ClickableLabel.h"
#include "Looks.h"
#include "QuickQueryCardWidget.h"
#include "SoundEffectCardWidget.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestHomeCards : public QObject
{
    Q_OBJECT

private slots:
    void onlyThePictureReportsClicks()
    {
        SoundEffectCardWidget card;
        card.resize(360, 300);
        card.show();
        QSignalSpy spy(&card, &SoundEffectCardWidget::clicked);
        QTest::mouseClick(card.pictureLabel(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QTest::mouseClick(card.findChild<QLabel *>(QStringLiteral("label_curr_secard_title")), Qt::LeftButton);
        QTest::mouseClick(card.nameLabel(), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }

    void currentEffectWithAndWithoutIcon()
    {
        QTemporaryDir dir;
        QImage icon(52, 104, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        const QString iconPath = dir.filePath(QStringLiteral("icon.png"));
        icon.save(iconPath);

        SoundEffectCardWidget card;
        QLabel *tips = card.tipsOrIconLabel();
        // The left margin tells the three states of this label apart: 26 before an effect is set,
        // 12 with an icon and 24 with the text.
        QCOMPARE(tips->contentsMargins().left(), 26);
        card.setCurrentEffect(QStringLiteral("<b>Rock</b>"), iconPath);
        QCOMPARE(tips->text(), QString());
        // The 52 x 104 icon is scaled to a height of 26 with its proportions kept: 104 / 4 = 26
        // and 52 / 4 = 13.
        QCOMPARE(tips->pixmap(Qt::ReturnByValue).size(), QSize(13, 26));
        QCOMPARE(tips->contentsMargins().left(), 12);
        QCOMPARE(card.nameLabel()->text(), QStringLiteral("<b>Rock</b>"));
        QCOMPARE(card.nameLabel()->textFormat(), Qt::PlainText);

        card.setCurrentEffect(QStringLiteral("Pop"), QString());
        QCOMPARE(tips->text(), QStringLiteral("当前使用 : "));
        QCOMPARE(tips->contentsMargins().left(), 24);

        // The path is not empty, so the icon state is chosen even though the file does not exist;
        // the label then has neither text nor picture.
        card.setCurrentEffect(QStringLiteral("Jazz"), dir.filePath(QStringLiteral("missing.png")));
        QCOMPARE(tips->text(), QString());
        QVERIFY(tips->pixmap(Qt::ReturnByValue).isNull());
    }

    void pictureFollowsTheCardSize()
    {
        SoundEffectCardWidget card;
        // Drawn when the card is first sized, not for a card on a page that has not shown.
        QVERIFY(card.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
        card.resize(360, 300);
        card.show();
        const QSize normal = card.pictureLabel()->pixmap(Qt::ReturnByValue).size();
        card.resize(360, 200);
        const QSize small = card.pictureLabel()->pixmap(Qt::ReturnByValue).size();
        QVERIFY(small.height() < normal.height());
        card.resize(360, 300);
        // Growing back must give the first size again, so the picture depends on the card's
        // present size and not on earlier ones.
        QCOMPARE(card.pictureLabel()->pixmap(Qt::ReturnByValue).size(), normal);
        ThemeSheets::saveOnPageInBothThemes(&card, QStringLiteral("SoundEffectCardWidget"));
    }

    void quickQueryEntriesOnlyLog()
    {
        QuickQueryCardWidget card;
        card.resize(300, 200);
        auto *guide = card.findChild<ClickableLabel *>(QStringLiteral("label_quickquerycard_quickUsageGuid"));
        auto *policy = card.findChild<ClickableLabel *>(QStringLiteral("label_quickquerycard_warrantyPolicy"));
        QVERIFY(guide && policy);
        QCOMPARE(card.findChild<QLabel *>(QStringLiteral("label_quickusageguide_pix"))->size(), QSize(56, 56));
        // The message has to be announced before the click that logs it; the test fails if it does
        // not arrive.
        QTest::ignoreMessage(QtDebugMsg, "quickUsageGuideLabel click");
        QTest::mouseClick(guide, Qt::LeftButton);
        QTest::ignoreMessage(QtDebugMsg, "warrantyPolicyLabel click");
        QTest::mouseClick(policy, Qt::LeftButton);
        ThemeSheets::saveOnPageInBothThemes(&card, QStringLiteral("QuickQueryCardWidget"));
    }
};

HALVORIS_TEST_CLASS(TestHomeCards)
#include "tst_homecards.moc"
