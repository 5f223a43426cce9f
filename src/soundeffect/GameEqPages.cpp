/*
 * Turns the cloud's game list into clickable cards, each with a preview of its equalizer curve.
 * Choosing a platform on the game page triggers a count request and then a list request, and the
 * resulting cards replace a placeholder; the library path needs the list request alone. Both paths
 * go through createGameCard(), which fills a store item, registers the preview for redrawing and
 * wires the click. Clicks find their item by page key and position, so the items must be filed
 * under the same numbers that the cards captured. The requests run a nested event loop, so widgets
 * and the chosen platform can change while they wait.
 */
#include "GameEqPages.h"

#include "AppShell.h"
#include "CloudPort.h"
#include "CustomPlot.h"
#include "DevicePagesPort.h"
#include "DynamicButtonBar.h"
#include "EqCurveUtils.h"
#include "EqPlotBuilders.h"
#include "GameEqRules.h"
#include "Globals.h"
#include "IconCache.h"
#include "ImageViewer.h"
#include "MultiLineLabel.h"
#include "RoundedWidget.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPages.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Doubles as the "not loaded yet" mark: onGamePlatformChanged() loads a platform while its stack
// page carries this name, so a loaded page must not contain it.
const char *const kPlaceholderName = "widget_on_content";

// What differs between the two places of a card.
struct CardLook
{
    const char *objectName;
    const char *background;
    int margin;
    int spacing;
    // An invalid size, as QSize() makes, means that no minimum is set on the card.
    QSize minimum;
    // Side of the square game picture, in pixels.
    int picture;
    const char *nameLabel;
    const char *detailLabel;
    // Lower and upper limit handed to both the creation and the range fitting of the preview plot.
    double yMin;
    double yMax;
};

// Indexed directly by Place, so the rows must stay in the order GamePage, LibraryPage.
const CardLook kLooks[] = {
    { "selectable_rwidget_game_se", "#222222", 8, 12, QSize(272, 250), 100, "label_game_name", "label_game_detail", -30,
      6 },
    { "selectable_rwidget_game_se_on_sepage", "#000000", 6, 8, QSize(), 54, "label_sub_game_name",
      "label_sub_game_detail", -16, 12 },
};

QWidget *placeholderPage()
{
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(kPlaceholderName));
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QCoreApplication::translate("GameEqPages", "没有相关内容"), page);
    label->setObjectName(QStringLiteral("label_no_content"));
    layout->addWidget(label, 0, Qt::AlignCenter);
    return page;
}

QWidget *filler(int margin, int minimumWidth = 0, int minimumHeight = 0)
{
    auto *widget = new QWidget;
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    widget->setContentsMargins(margin, margin, margin, margin);
    widget->setMinimumSize(minimumWidth, minimumHeight);
    auto *layout = new QVBoxLayout(widget);
    layout->setSpacing(margin);
    return widget;
}

void logGame(const GameEqInfo &game)
{
    qDebug() << "\t游戏ID:" << game.id;
    qDebug() << "\t中文名称:" << game.gameNameZh;
    qDebug() << "\t中文名称(繁体):" << game.gameNameZhHant;
    qDebug() << "\t英文名称:" << game.gameNameEn;
    qDebug() << "\t日文名称:" << game.gameNameJa;
    qDebug() << "\t中文描述:" << game.gameDetailZh;
    qDebug() << "\t中文描述(繁体):" << game.gameDetailZhHant;
    qDebug() << "\t英文描述:" << game.gameDetailEn;
    qDebug() << "\t日文描述:" << game.gameDetailJa;
    qDebug() << "\t游戏图像:" << game.gameImage;
    qDebug() << "\t均衡数据点数量:" << game.gameEqPointCount;
}

} // namespace

// The shell and the pages are held by reference and used again by later clicks and redraws, so
// they must outlive this object.
GameEqPages::GameEqPages(AppShell &shell, SoundEffectPages &pages, QObject *parent)
    : QObject(parent)
    , m_shell(shell)
    , m_pages(pages)
    , m_requests(this)
{
}

// The order phone, PC, switch is also the order of the bar buttons; applyThemeIcons() relies on it
// when it sets icons by index. A theme other than 0 takes the white icons.
QStringList GameEqPages::platformIcons(int theme)
{
    const QString suffix = theme == 0 ? QStringLiteral("_4x.png") : QStringLiteral("_4x_white.png");
    QStringList icons;
    for (const char *name : { "ic_phone", "ic_pc", "ic_switch" })
        icons << QStringLiteral(":/icons/halvoris_res_icon/") + QLatin1String(name) + suffix;
    return icons;
}

void GameEqPages::applyThemeIcons(int theme)
{
    // The theme can be applied before the game page is created or after its bar is destroyed;
    // there is then no button to update.
    if (!m_bar)
        return;
    const QStringList icons = platformIcons(theme);
    for (int i = 0; i < icons.size(); ++i)
        m_bar->setButtonIcon(i, IconCache::icon(icons.at(i)));
}

// Bar button, stack page and platform share one index: 0 is Phone, 1 PC and 2 Switch. Adding a
// platform means extending the names and the icons together, since both are read with the same
// index.
QWidget *GameEqPages::createGameSoundEffectPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 0, 16);

    auto *holder = new RoundedWidget;
    holder->setObjectName(QStringLiteral("rwidget_btnbar_game_page"));
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setFixedSize(500, 48);
    auto *holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    m_bar = new DynamicButtonBar(holder);
    m_bar->setObjectName(QStringLiteral("dynamic_btnbar_game_page"));
    m_bar->setFixedHeight(48);
    const QStringList icons = platformIcons(m_shell.effectiveTheme());
    const QStringList names { QStringLiteral("Phone"), QStringLiteral("PC"), QStringLiteral("Switch") };
    for (int i = 0; i < names.size(); ++i)
        m_bar->addButton(names.at(i), IconCache::icon(icons.at(i)));
    holderLayout->addWidget(m_bar);

    m_stack = new QStackedWidget;
    m_stack->setContentsMargins(0, 0, 5, 0);
    for (int i = 0; i < names.size(); ++i)
        m_stack->insertWidget(i, placeholderPage());

    // Connected after the buttons and placeholders exist, so a signal sent while the bar is being
    // filled cannot start a load.
    connect(m_bar, &DynamicButtonBar::currentIndexChanged, this, &GameEqPages::onGamePlatformChanged);
    layout->addWidget(holder, 0, Qt::AlignLeft);
    layout->addWidget(m_stack);
    return page;
}

// Loads on demand in two blocking requests, the count and then the list. As events are still
// handled during the wait, this method can be entered again; m_loading keeps a second call for the
// same platform from loading it twice, while another platform may start its own load.
void GameEqPages::onGamePlatformChanged(int index)
{
    // Recorded before the range check, so the choice is known to the pages object even when this
    // stack has no page for it.
    m_pages.setCurrGamePlatform(index);
    if (!m_stack || index < 0 || index >= m_stack->count())
        return;
    // A switch arriving while this platform's own requests wait only shows the page.
    const bool placeholder = m_stack->widget(index)->objectName().contains(QLatin1String(kPlaceholderName));
    if (placeholder && !m_loading.contains(index)) {
        m_loading.insert(index);
        // Stack indexes start at 0 and device types at 1: index 1 (PC) becomes device type 2.
        const int deviceType = index + 1;
        // A "page" of kPerRow records is one row of cards, so the page count is the row count: 12
        // games at 5 per row give 3 rows.
        const int rows = m_requests.queryGamePageCount(kPerRow, deviceType, false);
        QWidget *content = rows > 0 ? loadGamePlatformPage(deviceType, rows, kPerRow) : nullptr;
        m_loading.remove(index);
        // The stack is tested again because it may have been destroyed while the requests waited.
        if (content && m_stack) {
            QWidget *old = m_stack->widget(index);
            // The old page is taken out before the new one goes in at the same index, so the other
            // platforms keep their positions. Removing it from the stack does not delete it, hence
            // the deleteLater().
            m_stack->removeWidget(old);
            old->deleteLater();
            content->setContentsMargins(0, 0, 5, 0);
            auto *scroll = new QScrollArea;
            scroll->setObjectName(QStringLiteral("scrollarea_sub_game"));
            scroll->setWidgetResizable(true);
            scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            scroll->setWidget(content);
            m_stack->insertWidget(index, scroll);
        } else {
            // Reached with null after a failed or empty load, or with a finished page whose stack
            // is gone. A placeholder still in the stack stays there, so choosing the platform
            // again retries.
            delete content;
        }
    }
    // The user may have chosen another platform while the requests waited.
    if (m_stack && m_bar && m_bar->currentIndex() == index)
        m_stack->setCurrentIndex(index);
}

// The row count comes from an earlier request than the games, so the two may disagree. Games
// beyond rowCount * perRow get no card or item; rows beyond the end of the list consist of
// fillers.
QWidget *GameEqPages::loadGamePlatformPage(int deviceType, int rowCount, int perRow)
{
    m_shell.toast(tr("加载数据中..."), 4000, Toast::Loading);
    QVector<GameEqInfo> games;
    if (!m_requests.queryAllGameEqList(deviceType, games, false)) {
        m_shell.toast(tr("下载曲线数据失败"), 1500, Toast::Error);
        return nullptr;
    }
    m_shell.toast(tr("数据加载完成"), 1500, Toast::Success);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("widget_scrollarea"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(15);
    QMap<int, SoundEffectItem> items;
    for (int row = 0; row < rowCount; ++row) {
        auto *rowLayout = new QHBoxLayout;
        rowLayout->setSpacing(15);
        const int first = row * perRow;
        // With 12 games and 5 per row, the third row starts at 10 and ends at min(15, 12) = 12:
        // two cards, then three fillers.
        const int end = qMin((row + 1) * perRow, games.size());
        int cards = 0;
        for (int k = first; k < end; ++k, ++cards) {
            qDebug() << "game[" << row << "] =" << row << " startIndex " << first << " endIndex " << end;
            logGame(games.at(k));
            SoundEffectItem item;
            rowLayout->addWidget(createGameCard(GamePage, games.at(k), deviceType, k, item));
            // The key is the position in the whole list, not in the row, and equals the position
            // given to the card for its click.
            items.insert(k, item);
        }
        // The fillers take the card minimum of the game page, 272 by 250, so a short last row
        // lines up with the full ones.
        for (; cards < perRow; ++cards)
            rowLayout->addWidget(filler(8, 272, 250));
        layout->addLayout(rowLayout);
    }
    // Filed once the loop is done, since createGameCard() completes an item only at its end.
    storeItems(deviceType, items);
    return content;
}

// A failed request returns before a page is created or an item stored, so the stack and the
// earlier items stay as they were.
bool GameEqPages::getGamePageContent(int deviceType, QStackedWidget *stack)
{
    QVector<GameEqInfo> games;
    if (!m_requests.queryAllGameEqList(deviceType, games, false)) {
        qDebug() << "getGamePageContent fail";
        return false;
    }
    QPointer<QStackedWidget> target(stack);
    if (!target)
        return false;
    QMap<int, SoundEffectItem> items;
    const int pages = GameEqRules::pageCount(games.size());
    for (int p = 0; p < pages; ++p) {
        auto *page = new QWidget;
        page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        page->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QGridLayout(page);
        grid->setContentsMargins(0, 6, 0, 12);
        grid->setSpacing(12);
        for (int slot = 0; slot < GameEqRules::kCardsPerPage; ++slot) {
            // Positions run on across pages: with nine cards a page, slot 2 of the second page is
            // 1 * 9 + 2 = 11. The click and the store use this number.
            const int k = p * GameEqRules::kCardsPerPage + slot;
            const GameEqRules::Cell cell = GameEqRules::cellOf(k);
            if (k < games.size()) {
                SoundEffectItem item;
                grid->addWidget(createGameCard(LibraryPage, games.at(k), deviceType, k, item), cell.row, cell.column);
                items.insert(k, item);
            } else {
                // Empty cells of the last page are filled too, so its cards keep the size they
                // have on a full page.
                grid->addWidget(filler(6), cell.row, cell.column);
            }
        }
        target->addWidget(page);
    }
    storeItems(deviceType, items);
    return true;
}

// The base keeps the game platforms apart from each other by key: PC, device type 2, is filed
// under 2002.
void GameEqPages::storeItems(int deviceType, const QMap<int, SoundEffectItem> &items)
{
    m_pages.setSoundEffectItems(GameEqRules::kPageKeyBase + deviceType, items);
}

// Builds the card from the look of its place and hands back the matching item through the last
// parameter. The caller must store that item under the same deviceType and position, because the
// click handler looks it up by them.
SelectableRoundedWidget *GameEqPages::createGameCard(Place place, const GameEqInfo &game, int deviceType, int position,
                                                     SoundEffectItem &item)
{
    const CardLook &look = kLooks[place];
    const int language = GLOB_CurrLanguage;
    auto *card = new SelectableRoundedWidget(false, QColor(QLatin1String(look.background)), 1.0);
    card->setObjectName(QLatin1String(look.objectName));
    // With the Ignored policy the layout disregards the card's size hint, so a long name or
    // description does not make one card wider than its neighbours.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    card->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
    if (look.minimum.isValid())
        card->setMinimumSize(look.minimum);
    // Both places register their cards in the same group, so a game page card and a library card
    // belong to one selection.
    SelectableRoundedWidget::addToGroup(kSelectionGroup, card);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
    layout->setSpacing(look.spacing);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    auto *picture = new ImageViewer(GLOB_FileBaseUrl + game.gameImage, ImageViewer::RoundedRect, 10, card);
    picture->setFixedSize(look.picture, look.picture);
    picture->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    header->addWidget(picture);
    auto *name = new QLabel(GameEqRules::gameName(game, language), card);
    name->setObjectName(QLatin1String(look.nameLabel));
    name->setWordWrap(true);
    header->addWidget(name);
    layout->addLayout(header);

    const QString detailText = GameEqRules::gameDetail(game, language);
    // The game page shows the description in full; the smaller library card limits it to two
    // lines.
    if (place == GamePage) {
        auto *detail = new QLabel(detailText, card);
        detail->setObjectName(QLatin1String(look.detailLabel));
        detail->setWordWrap(true);
        layout->addWidget(detail);
    } else {
        auto *detail = new MultiLineLabel(detailText, card);
        detail->setObjectName(QLatin1String(look.detailLabel));
        detail->setMaxLines(2);
        detail->setWordWrap(true);
        layout->addWidget(detail);
    }

    CustomPlot *preview = createEqPreviewPlot(look.yMin, look.yMax);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview->setContentsMargins(0, 0, 0, 0);
    // QCustomPlot declares itself opaque when constructed. Clearing the attribute lets Qt paint
    // what lies beneath first, so the card's background can show through a transparent plot.
    preview->setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (place == GamePage) {
        auto *holder = new QWidget(card);
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The holder bounds the preview's height between 48 and 63 pixels on the game page; in the
        // library the plot takes the spare height through its stretch factor.
        holder->setMinimumHeight(48);
        holder->setMaximumHeight(63);
        auto *holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->addWidget(preview);
        layout->addWidget(holder);
    } else {
        preview->setParent(card);
        layout->addWidget(preview, 1);
    }

    const QVector<int> types = m_pages.parseIirStr(GLOB_CurrDeviceFamily, game.iirStr, game.gameEqPoints.size());
    item = GameEqRules::gameItem(game, deviceType, language, types, GLOB_CloudLines.first().fileBaseUrl);
    // Set after gameItem(), whose result overwrites the whole item, and before the redraw callback
    // below copies it.
    item.previewPlot = preview;
    item.card = card;
    const int pageKey = GameEqRules::kPageKeyBase + deviceType;
    // The callback owns a copy of the item, separate from the stored one, and parses the band
    // types again for the family of the context it receives. That is why it is mutable, and why
    // followCurrentProduct() must refresh the stored items as well.
    m_previews.add(
        preview,
        [this, place, pageKey, game = item](CustomPlot *plot, const PreviewContext &context) mutable {
            game.filterTypes = m_pages.parseIirStr(context.family, game.iirStr, game.eqPointNum);
            drawPreview(place, pageKey, game, plot, context);
        },
        currentContext());

    // The test for an empty id keeps a game without one from being marked while no preset is
    // matched, when both ids could be empty.
    if (!item.eqId.isEmpty() && item.eqId == GLOB_CurrMatchEqID) {
        if (!card->isSelected())
            card->setSelectedSilently(true);
        m_pages.clearOtherSelectableWidgetStatus(0);
        m_pages.clearOtherSelectableWidgetStatus(1);
    }
    // The handler captures the page key and position instead of the item, so a click uses the item
    // as it is stored at that moment, including band types refreshed for another product.
    connect(card, &SelectableRoundedWidget::clicked, this, [this, card, pageKey, position] {
        // A game the device did not take is not marked: the card it was chosen over stays marked.
        if (m_pages.onSoundEffectItemSelected(pageKey, position) != 0)
            card->undoPress();
    });
    // The plot covers part of the card and receives the mouse presses there; passing them on makes
    // that area select the game too.
    connect(preview, &QCustomPlot::mousePress, card, [card] { card->simulateMouseClick(); });
    return card;
}

// Gathers the state that previews depend on into one value, so that a later call can be compared
// with it. The model is read before the curve because the curve is looked up by it.
PreviewContext GameEqPages::currentContext() const
{
    PreviewContext context;
    context.family = GLOB_CurrDeviceFamily;
    context.bands = m_pages.bandCount();
    context.modelGroup = m_shell.devicePages().isWendmoor2ORDravom();
    context.model = m_shell.devicePages().getCurrEarDeviceName();
    context.preamp = m_pages.preampGain();
    context.curve = m_shell.cloud().sourceCurve(context.model);
    return context;
}

void GameEqPages::followCurrentProduct()
{
    const PreviewContext context = currentContext();
    // A false result means that no preview had to follow, and the stored types are then left alone
    // too.
    if (!m_previews.follow(context))
        return;
    // A click sends the band types of the current product's codes.
    for (int key = GameEqRules::kPageKeyBase + 1; key <= GameEqRules::kPageKeyBase + 3; ++key) {
        // This is a copy of the stored map, so the changed items take effect only through the
        // setSoundEffectItems() call below. The keys run from 2001 to 2003, the three platforms of
        // the bar; one that is not loaded has no items and is skipped.
        QMap<int, SoundEffectItem> items = m_pages.soundEffectItems(key);
        if (items.isEmpty())
            continue;
        // Items keep the source string iirStr, so the types can be derived afresh for the new
        // family rather than converted from those of the previous one.
        for (SoundEffectItem &item : items)
            item.filterTypes = m_pages.parseIirStr(context.family, item.iirStr, item.eqPointNum);
        m_pages.setSoundEffectItems(key, items);
    }
}

// Asks for the preset a click would use, cuts it to the product's bands and draws either a device
// curve with the equalizer applied or, without such a curve, the equalizer's own response.
void GameEqPages::drawPreview(Place place, int pageKey, const SoundEffectItem &game, CustomPlot *plot,
                              const PreviewContext &context) const
{
    const CardLook &look = kLooks[place];
    // Exactly what a click would send: nothing at all when the device cannot take the game whole.
    EqModel sent;
    // When presetForDevice() refuses the game, n is 0 and the four lists below are empty, so the
    // preview is drawn without bands.
    const int n = m_pages.presetForDevice(game, pageKey, sent) ? context.bands : 0;
    const QVector<int> types = sent.m_vec_dynamic_type.mid(0, n);
    const QVector<double> freqs = sent.m_vec_dynamic_freq.mid(0, n);
    const QVector<double> gains = sent.m_vec_dynamic_gain.mid(0, n);
    const QVector<double> qs = sent.m_vec_dynamic_q.mid(0, n);
    // Library previews are shifted by the pre-amplifier gain; those of the game page are drawn
    // with no offset.
    const double offset = place == LibraryPage ? context.preamp : 0.0;
    // For a library card of the model group the curve is left empty on purpose, which leads to the
    // response drawing below. On the game page the group makes no difference.
    const CurveResult curve = place == LibraryPage && context.modelGroup
        ? CurveResult()
        : applyEQToCurve(context.curve, n, freqs, gains, qs, types, offset, 44100);
    if (!curve.first.isEmpty())
        updateCurvePoints(plot, curve.first, curve.second);
    else
        updateEqResponseCurve(plot, types, freqs, gains, qs, 96000);
    // Fitted last, after the new points are in the plot, starting from the limits of the card's
    // place.
    fitPreviewRange(plot, look.yMin, look.yMax);
}

// Walks through the stored items of the three bar platforms without stopping at a match, because
// the remaining cards still have to be unmarked. A card that was already marked gives an empty
// result, so empty does not mean that the game was not found.
QString GameEqPages::queryGameNameAndUpdateSelectedStatusByEQId(const QString &eqId)
{
    QString result;
    // An empty id returns before the loop, so existing marks stay in place.
    if (eqId.isEmpty())
        return result;
    for (int key = GameEqRules::kPageKeyBase + 1; key <= GameEqRules::kPageKeyBase + 3; ++key) {
        const QMap<int, SoundEffectItem> items = m_pages.soundEffectItems(key);
        for (const SoundEffectItem &item : items) {
            if (!item.card)
                continue;
            if (item.eqId == eqId) {
                if (!item.card->isSelected()) {
                    item.card->setSelectedSilently(true);
                    // Reverses the key calculation to a bar index: 2002 - 2000 - 1 = 1, the PC
                    // button.
                    m_pages.setCurrGamePlatform(key - GameEqRules::kPageKeyBase - 1);
                    result = item.effectName;
                }
            } else if (item.card->isSelected()) {
                item.card->setSelectedSilently(false);
            }
        }
    }
    return result;
}
