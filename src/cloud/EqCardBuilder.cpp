/*
 * Builds pages of preset cards and routes their clicks to the device or to the hooks.
 * createEQDisplayWidget notes the list and product a page is for, lets buildCard and footer create
 * the widgets and write their pointers into the item, and then files the item in the shared map.
 * Later actions depend on that map and on m_pageOrigins under the same page key. An action that
 * may finish after the lists have changed takes a copy with pressed(), and locate finds the copy's
 * card again.
 */
#include "EqCardBuilder.h"

#include "AppShell.h"
#include "ClickableLabel.h"
#include "CloudListContext.h"
#include "CustomPlot.h"
#include "DevicePagesPort.h"
#include "EqCurveUtils.h"
#include "EqItemConversion.h"
#include "EqPlotBuilders.h"
#include "ImageViewer.h"
#include "MultiLineLabel.h"
#include "RoundPixmap.h"
#include "SelectableRoundedWidget.h"
#include "SoundEffectPort.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Nine is three columns by three rows. The column count is a separate literal 3 in the grid
// arithmetic, so a larger value here would add rows, not columns.
constexpr int kCardsPerPage = 9;
// A preview's gain range, widened where a curve leaves it.
constexpr double kPreviewMin = -18.0;
constexpr double kPreviewMax = 16.0;

// The aspect ratio is kept, so a picture that is not square ends up shorter than side in one
// direction.
QPixmap scaledIcon(const QString &path, int side)
{
    return QPixmap(path).scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Theme 1 takes the "_black" pictures and every other value the plain ones: filled with theme 1
// gives ic_favorites_black.png.
QString heartPath(bool filled, int theme)
{
    const QString name = filled ? QStringLiteral("ic_favorites") : QStringLiteral("ic_unfavorites");
    return QStringLiteral(":/icons/halvoris_res_icon/") + name
        + (theme == 1 ? QStringLiteral("_black.png") : QStringLiteral(".png"));
}

ClickableLabel *iconLabel(const QPixmap &picture, QWidget *parent)
{
    auto *label = new ClickableLabel(QString(), parent);
    label->setPixmap(picture);
    label->setCursor(Qt::PointingHandCursor);
    return label;
}

ClickableLabel *countLabel(const char *objectName, int count, QWidget *parent)
{
    auto *label = new ClickableLabel(QString::number(count), parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

MultiLineLabel *lineLabel(const char *objectName, const QString &text, int lines, QWidget *parent)
{
    auto *label = new MultiLineLabel(parent);
    label->setObjectName(QLatin1String(objectName));
    label->setMaxLines(lines);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QWidget *emptyCell()
{
    auto *cell = new QWidget;
    cell->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    cell->setContentsMargins(6, 6, 6, 6);
    new QVBoxLayout(cell);
    cell->layout()->setSpacing(6);
    return cell;
}

} // namespace

EqCardBuilder::EqCardBuilder(AppShell &shell, const CloudListContext &context, ItemMap &items)
    : m_shell(shell)
    , m_context(context)
    , m_items(items)
{
}

// A page key that was never built answers false as well, so callers need no separate check for it.
bool EqCardBuilder::builtForShownProduct(int pageKey) const
{
    const auto built = m_pageOrigins.constFind(pageKey);
    return built != m_pageOrigins.cend() && built->product == m_context.product();
}

// Returns -1 for a page of another product, otherwise the sound-effect area's own result. The
// card's click handler takes 0 as success and anything else as refusal.
int EqCardBuilder::applyPreset(int pageKey, int index) const
{
    // A list that stayed from another product offers presets in that product's bands.
    if (!builtForShownProduct(pageKey)) {
        qDebug() << "card" << pageKey << index << "belongs to another product's list: nothing sent";
        return -1;
    }
    return m_shell.soundEffect().onSoundEffectItemSelected(pageKey, index);
}

// The order of the tests matters: locate fills in pageKey and index for the last one. A preset
// whose card has left the list answers false, although applyPressed can still send it.
bool EqCardBuilder::takesPreset(const PressedPreset &pressed) const
{
    int pageKey = -1;
    int index = -1;
    return isShownProduct(pressed) && locate(pressed, pageKey, index)
        && m_shell.soundEffect().deviceTakesPreset(pageKey, index);
}

// Takes a snapshot of the card's preset together with its list, product and device name, so that
// later steps do not depend on what stands at that place by then.
PressedPreset EqCardBuilder::pressed(int pageKey, int index) const
{
    PressedPreset pressed;
    const auto page = m_items.constFind(pageKey);
    const auto origin = m_pageOrigins.constFind(pageKey);
    // The index is checked explicitly because QMap::value would return a default item for a
    // missing one, which would pass for a real preset.
    if (page == m_items.cend() || !page->contains(index) || origin == m_pageOrigins.cend())
        return pressed;
    pressed.pageKey = pageKey;
    pressed.index = index;
    pressed.group = origin->group;
    pressed.item = page->value(index);
    pressed.product = origin->product;
    pressed.device = m_shell.devicePages().getCurrDeviceName();
    return pressed;
}

bool EqCardBuilder::isShownProduct(const PressedPreset &pressed) const
{
    return pressed.isValid() && pressed.product == m_context.product();
}

// Looks at the place of the press first, then through the pages of the same list and product. A
// preset pressed at index 2 that a reload moved to index 5 fails the first test and is found by
// the walk. pageKey and index are written only on success, and applyPressed relies on that. The
// product compared is the one at the press; whether it is still shown is for isShownProduct to
// say.
bool EqCardBuilder::locate(const PressedPreset &pressed, int &pageKey, int &index) const
{
    // Only a record whose card is still there stands in the list; a page given up keeps its records a while.
    const auto own = [&pressed](const SoundEffectItem &record) { return record.card && pressed.heldBy(record); };
    // For an unknown page key value() gives an empty map without adding one, so the contains test
    // below simply fails.
    const QMap<int, SoundEffectItem> atPress = m_items.value(pressed.pageKey);
    if (atPress.contains(pressed.index) && own(atPress.value(pressed.index))) {
        pageKey = pressed.pageKey;
        index = pressed.index;
        return true;
    }
    for (auto origin = m_pageOrigins.cbegin(); origin != m_pageOrigins.cend(); ++origin) {
        if (origin->group != pressed.group || origin->product != pressed.product)
            continue;
        const QMap<int, SoundEffectItem> page = m_items.value(origin.key());
        for (auto record = page.cbegin(); record != page.cend(); ++record) {
            if (own(*record)) {
                pageKey = origin.key();
                index = record.key();
                return true;
            }
        }
    }
    return false;
}

// The pointer leads into the shared item map. Rebuilding the page clears that map, so use it at
// once and look it up again afterwards.
SoundEffectItem *EqCardBuilder::recordOf(const PressedPreset &pressed)
{
    int pageKey = -1;
    int index = -1;
    return locate(pressed, pageKey, index) ? &m_items[pageKey][index] : nullptr;
}

int EqCardBuilder::applyPressed(const PressedPreset &pressed)
{
    if (!isShownProduct(pressed)) {
        qDebug() << "pressed preset" << pressed.item.eqId << "belongs to another product's list: nothing sent";
        return -1;
    }
    // Applied as the preset it was at the press, through its own card where that still stands in the list.
    SoundEffectItem preset = pressed.item;
    // These start as the place of the press and keep it when locate fails, so the apply call still
    // gets a page and an index.
    int pageKey = pressed.pageKey;
    int index = pressed.index;
    if (locate(pressed, pageKey, index)) {
        const SoundEffectItem &record = m_items[pageKey][index];
        // The page may have been rebuilt since the press, so the widget pointers come from the
        // present record while the preset's values stay those of the press.
        preset.card = record.card;
        preset.previewPlot = record.previewPlot;
    } else {
        // The copied pointers date from the press and belong to a card that is no longer in the
        // list, so they must not be passed on.
        preset.card = nullptr;
        preset.previewPlot = nullptr;
    }
    return m_shell.soundEffect().applySoundEffectItem(pageKey, index, preset);
}

// Changes the caller's items: the ones shown get their widget pointers and corrected filter types.
// The returned page has no parent, so the caller has to take ownership of it.
QWidget *EqCardBuilder::createEQDisplayWidget(int pageKey, int group, QVector<SoundEffectItem> &items,
                                              const EqCardContext &context)
{
    QElapsedTimer timer;
    timer.start();
    auto *page = new QWidget;
    page->setContentsMargins(0, 0, 0, 0);
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 12, 0, 12);
    grid->setSpacing(12);
    // Without this a shorter list would leave old records behind: four items after nine would keep
    // indexes 4 to 8 pointing at cards of the former page.
    m_items[pageKey].clear();
    // Stored with the product shown now. applyPreset compares it later to refuse cards left over
    // from another product.
    m_pageOrigins.insert(pageKey, { group, m_context.product() });

    const int shown = qMin(items.size(), kCardsPerPage);
    for (int i = 0; i < shown; ++i) {
        QWidget *card = buildCard(pageKey, group, i, items[i], context);
        // Index 5, for example, goes to row 5 / 3 = 1 and column 5 % 3 = 2.
        grid->addWidget(card, (i % kCardsPerPage) / 3, i % 3);
        // Filed after buildCard because that call fills in the pointers. It also matters for a
        // card that matches the device: clearOtherSelections walks the official page's records,
        // and a card already filed there would lose the mark it has just been given.
        m_items[pageKey][i] = items.at(i);
    }
    // Fillers keep the grid at three by three; otherwise the few cards of a short page would
    // stretch over the whole area.
    for (int i = shown; i < kCardsPerPage; ++i)
        grid->addWidget(emptyCell(), i / 3, i % 3);
    // Handed over after the loop, when the records have their card pointers.
    m_shell.soundEffect().setSoundEffectItems(pageKey, m_items.value(pageKey));
    qDebug() << "new widget_display_one_page"
             << "use time elapsed (ms):" << timer.elapsed();
    return page;
}

QWidget *EqCardBuilder::buildCard(int pageKey, int group, int index, SoundEffectItem &item,
                                  const EqCardContext &context)
{
    // The biquad designer knows the types 0..4 only; anything else is drawn and applied as peaking.
    for (int &type : item.filterTypes) {
        if (type < 0 || type > 4)
            type = 0;
    }
    auto *card = new SelectableRoundedWidget(false, QColor(QStringLiteral("#000000")), 1.0);
    card->setObjectName(QStringLiteral("srwidget_display_eq_item"));
    // Ignored makes the grid disregard the card's size hint, so a long name or description cannot
    // widen its column at the cost of the others.
    card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    card->setContentsMargins(6, 6, 6, 6);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    if (group == Official) {
        auto *icon = new ImageViewer(context.storageBase + item.eqIcon, ImageViewer::NoShape, 0, card);
        icon->setFixedSize(24, 24);
        icon->setContentsMargins(0, 0, 0, 0);
        header->addWidget(icon);
    }
    auto *name = new QLabel(item.nameIn(context.language), card);
    name->setObjectName(QStringLiteral("label_se_name_sepage_sublayout"));
    name->setWordWrap(true);
    name->setContentsMargins(0, 0, 0, 0);
    header->addWidget(name);
    header->addStretch();

    auto *description
        = lineLabel("label_se_detail_sepage_sublayout", EqItemConversion::localizedDescription(item, context.language),
                    group == Official ? 3 : 2, card);
    description->setTooltipWidth(300);

    CustomPlot *preview = createEqPreviewPlot(kPreviewMin, kPreviewMax);
    preview->setParent(card);
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview->setContentsMargins(0, 0, 0, 0);
    // The plot paints no background of its own here: the card shows through.
    preview->setAttribute(Qt::WA_OpaquePaintEvent, false);
    item.previewPlot = preview;
    // The lambda holds its own copy of the item, taken after the filter types were corrected. A
    // later redraw for another curve or gain therefore does not need the caller's vector, which
    // may be gone by then.
    m_previews.add(
        preview, [preset = item](CustomPlot *plot, const PreviewContext &shown) { drawPreview(plot, preset, shown); },
        context.preview);

    layout->addLayout(header);
    layout->addWidget(description);
    layout->addWidget(preview, 1);
    layout->addWidget(footer(pageKey, group, index, item, context, card));

    item.nameLabel = name;
    item.descriptionLabel = description;
    item.card = card;
    SelectableRoundedWidget::addToGroup(kSelectionGroup, card);
    // Captures the place and not the preset, so a click applies the record filed under this page
    // and index at that moment.
    QObject::connect(card, &SelectableRoundedWidget::clicked, card, [this, card, pageKey, index] {
        // A preset the device did not take is not marked: the card it was chosen over stays marked.
        if (applyPreset(pageKey, index) != 0)
            card->undoPress();
    });
    // The plot handles mouse presses itself, so without this a press on the curve would not count
    // as a click on the card.
    QObject::connect(preview, &QCustomPlot::mousePress, card, [card] { card->simulateMouseClick(); });

    if (matches(group, item, context)) {
        // The device already holds this EQ, so the card is marked without sending the preset
        // again.
        card->setSelectedSilently(true);
        clearOtherSelections();
    }
    return card;
}

// Chooses the bottom row by list: likes alone for official presets, author and counters for
// community presets, a caption and heart for favourites without an id, delete and counters for the
// user's own. An Excellent or Search item without an id gets an empty row. The count and heart
// labels created here are written into the item, so this has to run before the item is filed.
QWidget *EqCardBuilder::footer(int pageKey, int group, int index, SoundEffectItem &item, const EqCardContext &context,
                               QWidget *card)
{
    auto *row = new QWidget(card);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto add = [layout](QWidget *widget) { layout->addWidget(widget, 0, Qt::AlignVCenter); };
    // The author or caption takes the free width, so short names are not cut.
    const auto addCaption = [layout, row](const QString &text) {
        layout->addWidget(lineLabel("label_submit_name_sepage_sublayout", text, 1, row), 1, Qt::AlignVCenter);
    };
    const auto addCounters = [&](bool withApply) {
        if (withApply) {
            ClickableLabel *applyIcon
                = iconLabel(scaledIcon(QStringLiteral(":/icons/halvoris_res_icon/ic_apply_count_1x.png"), 18), row);
            QObject::connect(applyIcon, &ClickableLabel::clicked, row, [this, pageKey, index] {
                // The hook is read at the click, not when the card is built, so hooks set or
                // replaced later also work for existing cards.
                if (m_hooks.apply)
                    m_hooks.apply(pageKey, index);
            });
            add(applyIcon);
            item.applyCountLabel = countLabel("label_apply_count_sepage_sublayout", item.downloadCnt, row);
            add(item.applyCountLabel);
        }
        ClickableLabel *like = iconLabel(scaledIcon(heartPath(item.liked, context.theme), 18), row);
        QObject::connect(like, &ClickableLabel::clicked, row, [this, pageKey, index] {
            if (m_hooks.likeToggle)
                m_hooks.likeToggle(pageKey, index);
        });
        item.favoriteLabel = like;
        add(like);
        item.likeCountLabel = countLabel("label_like_count_sepage_sublayout", item.likeCnt, row);
        add(item.likeCountLabel);
    };

    const bool community = group == Excellent || group == Favorites || group == Search;
    if (group == Official) {
        layout->addStretch();
        addCounters(false);
    } else if (community && !item.eqId.isEmpty()) {
        QWidget *avatar;
        if (item.userIconPath.isEmpty()) {
            auto *picture = new QLabel(row);
            picture->setPixmap(
                createRoundPixmapFromFile(QStringLiteral(":/icons/halvoris_res_logo/ic_big_default_user.png"))
                    .scaled(26, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            // Set only after the empty path has selected the built-in picture. From here on the
            // item carries the default avatar's URL, so code that reads it later finds a path.
            item.userIconPath = EqItemConversion::defaultAvatarUrl(context.storageBase);
            avatar = picture;
        } else {
            avatar = new ImageViewer(item.userIconPath, ImageViewer::Circle, 10, row);
        }
        avatar->setFixedSize(26, 26);
        add(avatar);
        addCaption(item.userName);
        addCounters(true);
    } else if (group == Favorites) {
        // A favourite without an id has no author or counters to show, and its heart calls
        // removeFavorite where the others call likeToggle.
        addCaption(QObject::tr("自定义音效收藏"));
        ClickableLabel *heart = iconLabel(scaledIcon(heartPath(item.liked, context.theme), 18), row);
        QObject::connect(heart, &ClickableLabel::clicked, row, [this, pageKey, index] {
            if (m_hooks.removeFavorite)
                m_hooks.removeFavorite(pageKey, index);
        });
        add(heart);
    } else if (group == Mine) {
        auto *deleteIcon = new ClickableLabel(QString(), row);
        deleteIcon->setObjectName(QStringLiteral("cklabel_delelte_pix"));
        auto *deleteText = new ClickableLabel(QObject::tr("删除"), row);
        deleteText->setObjectName(QStringLiteral("cklabel_delete_name"));
        // Icon and text run the same hook, so either can be clicked.
        for (ClickableLabel *label : { deleteIcon, deleteText }) {
            QObject::connect(label, &ClickableLabel::clicked, row, [this, pageKey, index] {
                if (m_hooks.deleteOwn)
                    m_hooks.deleteOwn(pageKey, index);
            });
            add(label);
        }
        layout->addStretch();
        addCounters(true);
    }
    return row;
}

void EqCardBuilder::drawPreview(CustomPlot *plot, const SoundEffectItem &item, const PreviewContext &context)
{
    const int n = item.eqPointNum;
    // The lists may be longer than n, since toItem pads them to the device's band count, but not
    // shorter. An item that lacks values in one list is left without a curve.
    if (n <= 0 || item.filterTypes.size() < n || item.freqs.size() < n || item.gains.size() < n || item.qs.size() < n)
        return;
    // With a stored model curve the preview shows that curve after the bands and the preamp gain;
    // without one it shows the response of the bands alone, and the preamp plays no part.
    if (!context.curve.isEmpty()) {
        const CurveResult curve = applyEQToCurve(context.curve, n, item.freqs, item.gains, item.qs, item.filterTypes,
                                                 context.preamp, 44100);
        updateCurvePoints(plot, curve.first, curve.second);
    } else {
        updateEqResponseCurve(plot, item.filterTypes, item.freqs, item.gains, item.qs, 96000);
    }
    // Comes after the curve is set, because the range is widened to fit the points actually drawn.
    fitPreviewRange(plot, kPreviewMin, kPreviewMax);
}

// Decides whether the card is the EQ the device has now. A favourite without an id can only be
// compared by its content; the rest need both the id and the data text to agree.
bool EqCardBuilder::matches(int group, const SoundEffectItem &item, const EqCardContext &context) const
{
    if (group == Favorites && item.eqId.isEmpty()) {
        const bool matched = m_shell.soundEffect().isCurrentEqMatched(item);
        qDebug() << "favorite EQ match" << matched << "savedPoints" << item.eqPointNum << "savedCount"
                 << item.freqs.size() << "savedFilters" << item.filterTypes;
        return matched;
    }
    // The device text is made from the EQ text and the preamp gain, so the item's data is searched
    // for inside it rather than compared for equality. The test for an empty id keeps items
    // without one from matching while no match id is set.
    const bool matched
        = !item.eqId.isEmpty() && item.eqId == context.matchEqId && context.deviceEqData.contains(item.eqData);
    qDebug().noquote() << "eqData contains match" << matched << "\n" << item.eqData << "\n" << context.deviceEqData;
    return matched;
}

void EqCardBuilder::clearOtherSelections()
{
    // qAsConst keeps the loop from detaching the shared map. The index operator adds an empty page
    // when the official list has not been filed yet, and the loop then does nothing.
    for (const SoundEffectItem &other : qAsConst(m_items[EqItemConversion::OfficialPage])) {
        if (other.card)
            other.card->setSelectedSilently(false);
    }
    for (int gamePage : { 2001, 2002, 2003 })
        m_shell.soundEffect().clearPageSelection(gamePage);
}
