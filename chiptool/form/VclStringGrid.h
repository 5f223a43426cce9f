#pragma once

#include <QTableWidget>
#include <cstdint>

// A string grid with one fixed header row and column (cells of row 0 and column 0), text cells
// that are edited in place, and the key-down events the tool handles (Enter, Insert, Delete).
class VclStringGrid : public QTableWidget
{
    Q_OBJECT

public:
    VclStringGrid(int columns, int rows, QWidget *parent = nullptr);

    QString cells(int column, int row) const;
    void setCells(int column, int row, const QString &text);
    int col() const { return currentColumn(); }
    int row() const { return currentRow(); }
    void setFixedColour(int column, int row, uint32_t tcolor);

signals:
    void selectCell(int column, int row);
    void keyDown(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
