/*
 * Resets the look of cards on the list pages, in two forms with different effects. Given one page,
 * it takes the selection off the cards that are selected; given a list of pages, it puts the
 * neutral gradient on their cards and does not ask about selection. Both work on the GUI thread
 * only, pass over cards that are gone or being torn down, and log exceptions instead of letting
 * them out.
 */
#include "SelectableCardClearing.h"

#include "SelectableRoundedWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <algorithm>
#include <exception>

namespace {

// Without an application object there is no GUI thread to compare with, so the answer is false.
bool onGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A card without name and parent is being torn down.
bool usable(const QPointer<SelectableRoundedWidget> &card)
{
    return card && (!card->objectName().isEmpty() || card->parent());
}

} // namespace

namespace SelectableCardClearing {

void clearOtherSelectableWidgetStatus(const CardPages &pages, int otherIndex)
{
    // Returns without a log entry, unlike the overload for several pages, which warns about a
    // foreign thread.
    if (pages.isEmpty() || !onGuiThread() || !pages.contains(otherIndex))
        return;
    try {
        // The loop runs over its own copy of the page, so a change to the caller's map during a
        // card's update does not disturb it.
        const QMap<int, QPointer<SelectableRoundedWidget>> cards = pages.value(otherIndex);
        for (const QPointer<SelectableRoundedWidget> &card : cards) {
            if (usable(card) && card->isSelected())
                card->setSelectedSilently(false);
        }
    } catch (const std::exception &error) {
        qWarning() << "MainWindow::clearOtherSelectableWidgetStatus" << "标准异常: " << error.what();
    } catch (...) {
        qWarning() << "MainWindow::clearOtherSelectableWidgetStatus" << "未知异常";
    }
}

void clearOtherSelectableWidgetStatus(const CardPages &pages, const QList<int> &pageIndexes)
{
    if (pageIndexes.isEmpty())
        return;
    if (!onGuiThread()) {
        qWarning() << "MainWindow::clearOtherSelectableWidgetStatus" << "跨线程访问 QWidget，已跳过" << __LINE__;
        return;
    }
    // Sorting needs a copy of the constant list: 3, 1 is walked as 1, 3. A repeated page is simply
    // reset twice, and an unknown one yields an empty map.
    QList<int> ordered = pageIndexes;
    std::sort(ordered.begin(), ordered.end());
    try {
        // An empty page does not end the walk: the pages after it are reset as well.
        for (int page : qAsConst(ordered)) {
            for (const QPointer<SelectableRoundedWidget> &card : pages.value(page)) {
                if (usable(card))
                    card->setGradientColor(QColor(209, 221, 233), QColor(235, 219, 196),
                                           SelectableRoundedWidget::LeftTopToRightBottom);
            }
        }
    } catch (const std::exception &error) {
        qWarning() << "clearOtherSelectableWidgetStatus 标准异常: " << error.what();
    } catch (...) {
        qWarning() << "MainWindow::clearOtherSelectableWidgetStatus" << "未知异常";
    }
}

} // namespace SelectableCardClearing
