/*
 * Implements a small editable grid whose first row and column act as headers. The constructor
 * fills every cell with an item, which the cell accessors then rely on. Cell changes and the
 * handled keys leave as selectCell and keyDown, whether a key came from the grid or ended an edit.
 */
#include "VclStringGrid.h"

#include "VclTypes.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

VclStringGrid::VclStringGrid(int columns, int rows, QWidget *parent)
    : QTableWidget(rows, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(28);
    verticalHeader()->setDefaultSectionSize(20);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // setCells and setFixedColour use the item without a null check, so no cell may be
            // left without one.
            auto *item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                // Enabled alone means that header cells can be neither selected nor edited.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(VclTypes::toQColor(TColor::BtnFace));
            }
            setItem(r, c, item);
        }
    }
    // Qt passes row then column, while selectCell takes column first. Header cells are not
    // reported.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (r > 0 && c > 0) {
            emit selectCell(c, r);
        }
    });
    // Enter that ends typing in a cell is the same key-down as Enter on the cell itself.
    connect(itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) {
                    emit keyDown(Qt::Key_Return);
                }
            });
    installEventFilter(this);
}

QString VclStringGrid::cells(int column, int row) const
{
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void VclStringGrid::setCells(int column, int row, const QString &text)
{
    item(row, column)->setText(text);
}

void VclStringGrid::setFixedColour(int column, int row, uint32_t tcolor)
{
    item(row, column)->setBackground(VclTypes::toQColor(tcolor));
}

bool VclStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    // While a cell is being edited, these keys belong to the editor.
    if (watched == this && event->type() == QEvent::KeyPress && state() != QAbstractItemView::EditingState) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Insert || key == Qt::Key_Delete) {
            // Keypad Enter is reported as Return, so receivers need to test just one code.
            emit keyDown(key == Qt::Key_Enter ? int(Qt::Key_Return) : key);
            // Consuming the event keeps the table from also acting on the key.
            return true;
        }
    }
    return QTableWidget::eventFilter(watched, event);
}
