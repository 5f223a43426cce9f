#pragma once

#include <QList>
#include <QMap>
#include <QPointer>

class SelectableRoundedWidget;

// Clears the selection marks of the EQ list pages' cards: page index -> item index -> card (null once the
// card is gone). GUI thread only: a call from another thread changes nothing.
namespace SelectableCardClearing {

using CardPages = QMap<int, QMap<int, QPointer<SelectableRoundedWidget>>>;

// Deselects, without signals, every selected card of one page; an unknown page changes nothing.
void clearOtherSelectableWidgetStatus(const CardPages &pages, int otherIndex);
// Puts the neutral gradient back on every card of the listed pages, in ascending order.
void clearOtherSelectableWidgetStatus(const CardPages &pages, const QList<int> &pageIndexes);

} // namespace SelectableCardClearing
