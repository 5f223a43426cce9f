#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

#include <functional>

class QWidget;

// Work that nothing on a window's first frame needs, held until that frame is out: it then runs in the order it
// came, each piece only while its context lives. Work that comes later runs at once.
class FirstPaintQueue : public QObject
{
    Q_OBJECT

public:
    explicit FirstPaintQueue(QWidget *window);

    void add(QObject *context, std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QPointer<QObject> context;
        std::function<void()> work;
    };

    void runHeld();

    bool m_released = false;
    QVector<Item> m_held;
};
