/*
 * Drives the game page and the library's game group through a SoundEffectRig and checks the cards,
 * toasts, requests and equalizer values that result. A test fills rig.games first, then switches a
 * platform or calls getGamePageContent(), which has its replies by the time it returns, and reads
 * the cards back with soundEffectItems(), under 2001 for device type 1 and 2002 for device type 2.
 * A click that applies a game takes effect later, so the tests wait for the equalizer model or the
 * card's mark to change. The language and the matched id are globals the pages read while loading,
 * so they are set before a load and reset around each test.
 */
#include "CustomPlot.h"
#include "DynamicButtonBar.h"
#include "EqModel.h"
#include "EqResponse.h"
#include "GameEqPages.h"
#include "GameEqRules.h"
#include "Globals.h"
#include "GradientButton.h"
#include "LibraryColumn.h"
#include "MultiLineLabel.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectRig.h"
#include "TestHelpers.h"
#include "TestRegistry.h"
#include "ThemeSheets.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTranslator>

#include <cmath>

namespace {

// An English catalogue for the platform titles only.
class TitleTranslator : public QTranslator
{
public:
    // No catalogue file is loaded, so the base class would call itself empty, and Qt announces no
    // language change when an empty translator is installed.
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *source, const char *, int) const override
    {
        // A null string means "no entry here", so Qt goes on to the next translator and at last to
        // the source text.
        return QString::fromUtf8(source) == QStringLiteral("PC游戏音效") ? QStringLiteral("PC Game EQ") : QString();
    }
};

// The cards and fillers of one row of the game page, in order: true for a card.
QVector<bool> rowCells(QLayout *row)
{
    QVector<bool> cells;
    // A spacer or nested layout has no widget, and the cast of a null pointer is null, so such an
    // item counts as a filler.
    for (int i = 0; i < row->count(); ++i)
        cells << bool(qobject_cast<SelectableRoundedWidget *>(row->itemAt(i)->widget()));
    return cells;
}

} // namespace

class TestGamePages : public QObject
{
    Q_OBJECT

private:
    // The game page of a rig, shown so that its bar reports index changes.
    QWidget *gamePage(SoundEffectRig &rig, std::unique_ptr<QWidget> &holder)
    {
        // The holder owns the page and the returned pointer is only borrowed. The tests declare
        // the holder after the rig, so the page is destroyed while the rig still exists.
        holder.reset(rig.pages->games()->createGameSoundEffectPage());
        holder->resize(1500, 900);
        return holder.get();
    }

    // Takes in count and list requests alike, since both name the device type in their body.
    int gameRequests(SoundEffectRig &rig, int deviceType)
    {
        int n = 0;
        for (const FakeCloudRequest &request : rig.server.requests(rig.games->routePath()))
            n += request.json().value("deviceType").toInt() == deviceType;
        return n;
    }

    // The library's three background count requests, once they have arrived.
    int countRequests(SoundEffectRig &rig)
    {
        // A page size of 1 marks a count request, as a list request asks for far more. Counts sent
        // by the game page are included too.
        int n = 0;
        for (const FakeCloudRequest &request : rig.server.requests(rig.games->routePath()))
            n += request.json().value("pageSize").toInt() == 1;
        return n;
    }

    // The Phone page over a register dongle with two games: 甲, 3 dB at 200 Hz first, and 乙 with secondBands.
    QMap<int, SoundEffectItem> showTwoGames(SoundEffectRig &rig, QStackedWidget &stack, const QString &secondBands)
    {
        // Bands are triples of gain, frequency and Q: here 3 dB at 200 Hz with Q 1, then -2 dB at
        // 1000 Hz with Q 2.
        rig.games->addRecord(1, FakeCloudGames::game(1, QStringLiteral("甲"), QStringLiteral("3 200 1 -2 1000 2")));
        rig.games->addRecord(1, FakeCloudGames::game(2, QStringLiteral("乙"), secondBands));
        // An empty map stands for a failed connection or load; the callers check for two items
        // before they touch a card.
        if (!rig.connectRegisterDongle(QStringLiteral("GERVA DSP"))
            || !rig.pages->games()->getGamePageContent(1, &stack))
            return {};
        // The tests click on cards and at the centre of a plot, so the cards need a real size and
        // place first.
        stack.resize(900, 700);
        stack.show();
        return rig.pages->soundEffectItems(2001);
    }

private slots:
    void init()
    {
        GLOB_CurrLanguage = 0;
        GLOB_CurrMatchEqID.clear();
    }

    void cleanup()
    {
        GLOB_CurrLanguage = 0;
        GLOB_CurrMatchEqID.clear();
        qApp->removeTranslator(nullptr);
    }

    void gamePageRowsAndItems()
    {
        SoundEffectRig rig(false);
        rig.games->addGames(1, 7, 100);
        std::unique_ptr<QWidget> holder;
        gamePage(rig, holder);
        GameEqPages *games = rig.pages->games();
        // The whole load happens inside this call, which waits for its replies in a nested event
        // loop, so the page can be examined at once.
        games->gamePageBar()->setCurrentIndex(0);

        auto *scroll = qobject_cast<QScrollArea *>(games->gamePageStack()->widget(0));
        QVERIFY(scroll);
        QCOMPARE(scroll->objectName(), QStringLiteral("scrollarea_sub_game"));
        QCOMPARE(games->gamePageStack()->currentIndex(), 0);
        QLayout *rows = scroll->widget()->layout();
        // Seven games make two rows of five cells: five cards, then two cards and three fillers.
        QCOMPARE(rows->count(), 2);
        QCOMPARE(rowCells(rows->itemAt(0)->layout()), QVector<bool>(5, true));
        QCOMPARE(rowCells(rows->itemAt(1)->layout()), (QVector<bool> { true, true, false, false, false }));
        const QMap<int, SoundEffectItem> items = rig.pages->soundEffectItems(2001);
        QCOMPARE(items.keys(), (QList<int> { 0, 1, 2, 3, 4, 5, 6 }));
        QCOMPARE(items.value(6).eqId, QStringLiteral("106"));
        QCOMPARE(items.value(6).title, QStringLiteral("Phone游戏音效 - 游戏106"));
        // The server gives a relative icon path; the item holds it joined to the file address of
        // the first cloud line.
        QCOMPARE(items.value(6).userIconPath, GLOB_CloudLines.first().fileBaseUrl + QStringLiteral("img/game/106.png"));
        QCOMPARE(items.value(6).card->objectName(), QStringLiteral("selectable_rwidget_game_se"));
        QCOMPARE(rig.shell.toasts.first().text, QStringLiteral("加载数据中..."));
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("数据加载完成"));
    }

    void libraryPagesOfNine()
    {
        SoundEffectRig rig(false);
        rig.games->addGames(2, 10, 1);
        QStackedWidget stack;
        QVERIFY(rig.pages->games()->getGamePageContent(2, &stack));
        // Ten games at nine a page leave one for the second page.
        QCOMPARE(stack.count(), 2);
        auto *grid = qobject_cast<QGridLayout *>(stack.widget(1)->layout());
        QVERIFY(grid);
        auto *tenth = qobject_cast<SelectableRoundedWidget *>(grid->itemAtPosition(0, 0)->widget());
        QVERIFY(tenth);
        // Item keys run on across the pages, so the first cell of the second page is key 9, not
        // key 0.
        QCOMPARE(tenth, rig.pages->soundEffectItems(2002).value(9).card.data());
        QCOMPARE(tenth->objectName(), QStringLiteral("selectable_rwidget_game_se_on_sepage"));
        int fillers = 0;
        for (int i = 0; i < grid->count(); ++i)
            fillers += !qobject_cast<SelectableRoundedWidget *>(grid->itemAt(i)->widget());
        // One card out of nine cells leaves eight fillers.
        QCOMPARE(fillers, 8);

        QStackedWidget empty;
        rig.games->clear(3);
        // A platform without games is no failure: the call returns true and adds no page.
        QVERIFY(rig.pages->games()->getGamePageContent(3, &empty));
        QCOMPARE(empty.count(), 0);
    }

    void gamePageFailureKeepsThePlaceholderAndAsksAgain_data()
    {
        QTest::addColumn<bool>("failList"); // else no games at all
        QTest::newRow("list fails") << true;
        QTest::newRow("no games") << false;
    }

    void gamePageFailureKeepsThePlaceholderAndAsksAgain()
    {
        QFETCH(bool, failList);
        SoundEffectRig rig(false);
        if (failList) {
            rig.games->addGames(1, 3);
            // The count answers; the whole list does not parse.
            rig.server.on("POST", rig.games->routePath(), [](const FakeCloudRequest &request) {
                // Count and list requests share one route, so the page size has to tell them
                // apart. The total of 3 promises games, and the code 1 sent for the list then
                // makes the load fail.
                if (request.json().value("pageSize").toInt() == 1)
                    return FakeCloudResponse::ok(QJsonObject { { "pagination", QJsonObject { { "total", 3 } } } });
                return FakeCloudResponse::envelope(1, QStringLiteral("x"));
            });
        }
        std::unique_ptr<QWidget> holder;
        gamePage(rig, holder);
        GameEqPages *games = rig.pages->games();
        games->gamePageBar()->setCurrentIndex(0);
        QWidget *placeholder = games->gamePageStack()->widget(0);
        QCOMPARE(placeholder->objectName(), QStringLiteral("widget_on_content"));
        QCOMPARE(placeholder->findChild<QLabel *>("label_no_content")->text(), QStringLiteral("没有相关内容"));
        // A failed list is reported to the user, while a platform without games shows the
        // placeholder and no toast.
        if (failList)
            QCOMPARE(rig.shell.lastToast(), QStringLiteral("下载曲线数据失败"));
        else
            QVERIFY(rig.shell.toasts.isEmpty());
        // The baseline for the second visit. Requests for the platform at index 1 do not disturb
        // it, since only device type 1 is counted.
        const int asked = gameRequests(rig, 1);
        // Going by way of another index gives the bar a change to report when index 0 is set
        // again.
        games->gamePageBar()->setCurrentIndex(1);
        games->gamePageBar()->setCurrentIndex(0);
        // Twice the number means that neither a failed nor an empty load is remembered: coming
        // back asks for the same things again.
        QCOMPARE(gameRequests(rig, 1), 2 * asked);
        // The second attempt puts its page in the place of the old one, so the stack does not
        // grow.
        QCOMPARE(games->gamePageStack()->count(), 3);
    }

    void matchedGameIsMarkedOnLoad()
    {
        SoundEffectRig rig;
        rig.games->addGames(2, 3, 50);
        // Two marked cards for the groups 0 and 1, so the test can see that a match among the
        // games takes the mark from other groups. The rig's page is their parent and frees them.
        auto *official = new SelectableRoundedWidget(false, Qt::black, 1.0, rig.page.get());
        auto *excellent = new SelectableRoundedWidget(false, Qt::black, 1.0, rig.page.get());
        for (auto *card : { official, excellent })
            card->setSelectedSilently(true);
        SoundEffectItem item;
        item.card = official;
        rig.pages->setSoundEffectItems(0, { { 0, item } });
        item.card = excellent;
        rig.pages->setSoundEffectItems(1, { { 0, item } });

        // Set before the load, because the match is made while the cards are created. The ids are
        // 50, 51 and 52, so the matched card has key 1.
        GLOB_CurrMatchEqID = QStringLiteral("51");
        QStackedWidget stack;
        QVERIFY(rig.pages->games()->getGamePageContent(2, &stack));
        const QMap<int, SoundEffectItem> items = rig.pages->soundEffectItems(2002);
        QVERIFY(items.value(1).card->isSelected());
        QVERIFY(!items.value(0).card->isSelected());
        QVERIFY(!official->isSelected());
        QVERIFY(!excellent->isSelected());
    }

    void englishPcCard()
    {
        TitleTranslator english;
        qApp->installTranslator(&english);
        // Both switches are needed: the translator supplies the platform title, and language 1
        // picks the game's English name and description.
        GLOB_CurrLanguage = 1;
        SoundEffectRig rig(false);
        rig.games->addGames(2, 1, 7);
        QStackedWidget stack;
        QVERIFY(rig.pages->games()->getGamePageContent(2, &stack));
        const SoundEffectItem item = rig.pages->soundEffectItems(2002).value(0);
        // The item is a copy with finished strings, so taking the translator out does not change
        // its title.
        qApp->removeTranslator(&english);
        QCOMPARE(item.title, QStringLiteral("PC Game EQ - Game 7"));
        QCOMPARE(item.effectDescription, QStringLiteral("About game 7"));
        // The effect name stays Chinese in either language; the title, the description and the
        // card's label follow the language.
        QCOMPARE(item.effectName, QStringLiteral("游戏7"));
        QCOMPARE(item.card->findChild<QLabel *>("label_sub_game_name")->text(), QStringLiteral("Game 7"));
    }

    void queryByIdMarksOnce()
    {
        SoundEffectRig rig(false);
        rig.games->addGames(1, 2, 10);
        rig.games->addGames(2, 2, 20);
        QStackedWidget phone;
        QStackedWidget pc;
        GameEqPages *games = rig.pages->games();
        QVERIFY(games->getGamePageContent(1, &phone));
        QVERIFY(games->getGamePageContent(2, &pc));
        // Starts with a marked Phone card and platform 0, so the lookup of a PC game has to change
        // both.
        rig.pages->soundEffectItems(2001).value(0).card->setSelectedSilently(true);
        rig.pages->setCurrGamePlatform(0);

        // The PC games have the ids 20 and 21, so 21 is key 1 under 2002. Besides returning the
        // name, the lookup marks that card, clears the Phone card and moves the platform to 1.
        QCOMPARE(rig.pages->queryGameNameAndUpdateSelectedStatusByEQId(QStringLiteral("21")), QStringLiteral("游戏21"));
        QCOMPARE(rig.pages->currGamePlatform(), 1);
        QVERIFY(rig.pages->soundEffectItems(2002).value(1).card->isSelected());
        QVERIFY(!rig.pages->soundEffectItems(2001).value(0).card->isSelected());
        // A card that is already marked gives an empty name, so a repeated lookup cannot be told
        // from an unknown id by its result.
        QCOMPARE(rig.pages->queryGameNameAndUpdateSelectedStatusByEQId(QStringLiteral("21")), QString());
        QCOMPARE(rig.pages->queryGameNameAndUpdateSelectedStatusByEQId(QString()), QString());
        QString viaMeta;
        // A call by name works only while the method is known to the meta-object system under this
        // exact name and argument type; the compiler would not notice a rename.
        QVERIFY(QMetaObject::invokeMethod(rig.pages.get(), "queryGameNameAndUpdateSelectedStatusByEQId",
                                          Q_RETURN_ARG(QString, viaMeta), Q_ARG(QString, QStringLiteral("10"))));
        QCOMPARE(viaMeta, QStringLiteral("游戏10"));
        QCOMPARE(rig.pages->currGamePlatform(), 0);
    }

    void pressOnTheCurveAppliesTheGame()
    {
        SoundEffectRig rig;
        QStackedWidget stack;
        const QMap<int, SoundEffectItem> items = showTwoGames(rig, stack, QStringLiteral("-4 300 1.5 5 4000 0.7"));
        QCOMPARE(items.size(), 2);

        QTest::mouseClick(items.value(0).card, Qt::LeftButton);
        // Waiting for the first game's 3 dB makes sure that the -4 dB below comes from the second
        // press and not from a late first one.
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->eq().m_vec_dynamic_gain.at(0) == 3.0; }));
        CustomPlot *plot = items.value(1).previewPlot;
        // A press without a release, sent to the plot and not to the card: the preview must pass
        // it on for the game to be applied.
        QTest::mousePress(plot, Qt::LeftButton, {}, plot->rect().center());
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->eq().m_vec_dynamic_gain.at(0) == -4.0; }));
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq.at(1), 4000.0);
        QVERIFY(items.value(1).card->isSelected());
        QCOMPARE(rig.pages->library()->m_label_curr_showeq_detail->fullText(), QStringLiteral("乙的音效"));
    }

    // A game with one band outside the limits that every curve and device word holds is refused whole, as a
    // preset is: its card previews flat (nothing would be sent), a click sends nothing and leaves the card chosen
    // before marked.
    void gameWithABandOutOfRangeIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("bands");
        // Each row spoils a single value and leaves the other band valid, so a game applied in
        // part would show up as a changed preview or model.
        QTest::newRow("gain of 200 dB") << QStringLiteral("200 200 1 -2 1000 2");
        QTest::newRow("Q of 0") << QStringLiteral("4 200 0 -2 1000 2");
        QTest::newRow("30 kHz") << QStringLiteral("4 200 1 -2 30000 2");
    }
    void gameWithABandOutOfRangeIsRefusedWhole()
    {
        QFETCH(QString, bands);
        SoundEffectRig rig;
        QStackedWidget stack;
        // The warning comes once while the preview is made and again on the click. One
        // ignoreMessage() takes one message, so each needs its own.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is outside the device's words"));
        const QMap<int, SoundEffectItem> items = showTwoGames(rig, stack, bands);
        QCOMPARE(items.size(), 2);
        const QSharedPointer<QCPGraphDataContainer> preview = items.value(1).previewPlot->graph(0)->data();
        // Without points the loop below would check nothing and pass.
        QVERIFY(!preview->isEmpty());
        for (auto point = preview->constBegin(); point != preview->constEnd(); ++point)
            QCOMPARE(point->value, 0.0);

        // The valid game goes first, so there is a mark, a matched id and a set of bands for the
        // refused click to leave alone.
        QTest::mouseClick(items.value(0).card, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return rig.pages->eq().m_vec_dynamic_gain.at(0) == 3.0; }));
        // A copy, not a reference: a reference would follow the model and make the comparisons
        // below meaningless.
        const EqModel held = rig.pages->eq();
        // Clears the toasts of the first click, so the one read below belongs to the refused game.
        rig.shell.toasts.clear();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is outside the device's words"));
        QTest::mouseClick(items.value(1).card, Qt::LeftButton);
        // Checked without waiting, since the refusal is decided during the click itself.
        QCOMPARE(rig.shell.lastToast(), QStringLiteral("实时应用音效失败-8"));
        QVERIFY(!items.value(1).card->isSelected());
        QVERIFY(items.value(0).card->isSelected());
        QCOMPARE(GLOB_CurrMatchEqID, QStringLiteral("1"));
        QCOMPARE(rig.pages->eq().m_vec_dynamic_gain, held.m_vec_dynamic_gain);
        QCOMPARE(rig.pages->eq().m_vec_dynamic_freq, held.m_vec_dynamic_freq);
        QCOMPARE(rig.pages->library()->m_label_curr_showeq_detail->fullText(), QStringLiteral("甲的音效"));
    }

    // A card's preview is the response of the bands a click sends: a game's fifth band is a low-pass, and a band
    // a game does not bring is neutral, never a low-pass at 20 Hz.
    void previewIsWhatTheClickSends_data()
    {
        QTest::addColumn<QString>("bands");
        QTest::newRow("three bands") << QStringLiteral("3 200 1 -2 1000 2 4 4000 1");
        QTest::newRow("five bands, the fifth a low-pass")
            << QStringLiteral("3 200 1 -2 1000 2 4 4000 1 0 8000 0.7 0 12000 0.7");
    }
    void previewIsWhatTheClickSends()
    {
        QFETCH(QString, bands);
        SoundEffectRig rig;
        QStackedWidget stack;
        const QMap<int, SoundEffectItem> items = showTwoGames(rig, stack, bands);
        QCOMPARE(items.size(), 2);
        QTest::mouseClick(items.value(1).card, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return items.value(1).card->isSelected(); }));
        const EqModel &eq = rig.pages->eq();
        const QSharedPointer<QCPGraphDataContainer> preview = items.value(1).previewPlot->graph(0)->data();
        QVector<double> keys;
        QVector<double> shown;
        for (double freq : { 30.0, 100.0, 1000.0, 5000.0, 10000.0, 16000.0 }) {
            // With false, the search gives the first point at or above the frequency and not the
            // one before it. Its own key is kept, so both curves are compared at the same place
            // even where the plot has no point at exactly 100 Hz.
            const auto point = preview->findBegin(freq, false);
            QVERIFY(point != preview->constEnd());
            keys << point->key;
            shown << point->value;
        }
        // Computed from what the model holds after the click and not from the band text, so in the
        // row with three bands the two that the game lacks take part with the values really in
        // use.
        const QVector<double> sent
            = computeEqResponse(eq.m_vec_dynamic_type.mid(0, 5), keys, eq.m_vec_dynamic_freq.mid(0, 5),
                                eq.m_vec_dynamic_gain.mid(0, 5), eq.m_vec_dynamic_q.mid(0, 5), 96000);
        for (int k = 0; k < keys.size(); ++k)
            QVERIFY2(std::fabs(shown.at(k) - sent.at(k)) < 0.01,
                     qPrintable(QStringLiteral("%1 Hz: preview %2 dB, sent %3 dB")
                                    .arg(keys.at(k))
                                    .arg(shown.at(k))
                                    .arg(sent.at(k))));
        // Nothing the game does not bring cuts the sound.
        QVERIFY2(sent.at(2) > -6, qPrintable(QString::number(sent.at(2))));
    }

    void secondSwitchDuringTheRequestBuildsOnce()
    {
        SoundEffectRig rig(false);
        rig.games->addGames(1, 4);
        std::unique_ptr<QWidget> holder;
        gamePage(rig, holder);
        GameEqPages *games = rig.pages->games();
        const int before = rig.server.requests(rig.games->routePath()).size();
        // Posted before the request goes out, so it runs while the request waits for its reply.
        int switches = 0;
        QTimer::singleShot(0, games, [games, &switches] {
            games->onGamePlatformChanged(0);
            ++switches;
        });
        games->gamePageBar()->setCurrentIndex(0);
        // Shows that the second switch ran while the first was still waiting for its reply;
        // without that overlap the checks below would prove little.
        QCOMPARE(switches, 1);
        // One count and one list request; the page built once.
        QCOMPARE(rig.server.requests(rig.games->routePath()).size() - before, 2);
        QCOMPARE(games->gamePageStack()->count(), 3);
        QCOMPARE(holder->findChildren<QScrollArea *>("scrollarea_sub_game").size(), 1);
        QCOMPARE(rig.pages->soundEffectItems(2001).size(), 4);

        // The same in the library's game group.
        std::unique_ptr<QWidget> page(rig.pages->createSoundEffectPage());
        LibraryColumn *library = rig.pages->library();
        // Creating the library page sends its three counts in the background. They must be in
        // before the baseline is taken, or they would be counted as requests of the switch.
        QVERIFY(TestHelpers::waitUntil([&] { return countRequests(rig) == 4; })); // the game page's own, then 3
        const int beforeLibrary = rig.server.requests(rig.games->routePath()).size();
        QTimer::singleShot(0, library, [library, &switches] {
            library->onGamePlatformSelected(0);
            ++switches;
        });
        library->onGamePlatformSelected(0);
        QCOMPARE(switches, 2);
        // One request and not two: the counts were fetched when the page was created, so a switch
        // in the library asks for the list alone.
        QCOMPARE(rig.server.requests(rig.games->routePath()).size() - beforeLibrary, 1);
        // Four games fit on one page of nine; a second build would have added another.
        QCOMPARE(library->m_game_list_stacks.at(0)->count(), 1);
    }

    // Saves the game page and the library in both themes. The checks cover only the steps that
    // lead there and the saving, so the pictures themselves are for a person to judge.
    void looks()
    {
        SoundEffectRig rig;
        rig.games->addGames(1, 7, 100);
        // Added before the other PC games, so it becomes key 0; its five bands give the first card
        // a curve worth looking at.
        rig.games->addRecord(
            2,
            FakeCloudGames::game(7, QStringLiteral("星际战场"),
                                 QStringLiteral("4 60 0.8 -3 800 1.2 2 3000 1 3 8000 0.7 -6 16000 0.7")));
        rig.games->addGames(2, 11, 20);
        std::unique_ptr<QWidget> holder;
        gamePage(rig, holder);
        holder->show();
        rig.page->show();
        QVERIFY(TestHelpers::waitExposed(rig.page.get()));
        rig.pages->games()->gamePageBar()->setCurrentIndex(0);
        rig.pages->library()->m_gbtn_game_eq->click();
        // This loads the PC games, so it has to come before the card under 2002 is looked up and
        // marked.
        rig.pages->library()->m_dynamic_btnbar_game->setCurrentIndex(1);
        rig.pages->soundEffectItems(2002).value(0).card->setSelectedSilently(true);
        // Handed to the saver so that the icons can be changed along with each theme.
        const auto icons = [&rig](int theme) { rig.pages->applyThemeIcons(theme); };
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(holder.get(), QStringLiteral("game_page"), icons));
        QVERIFY(ThemeSheets::saveOnPageInBothThemes(rig.page.get(), QStringLiteral("soundeffect_library"), icons));
    }
};

HALVORIS_TEST_CLASS(TestGamePages)
#include "tst_gamepages.moc"
