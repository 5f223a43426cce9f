#pragma once

#include <QSlider>

// An integer slider that reports a left double click on its handle with the current value.
class DoubleClickSlider : public QSlider
{
    Q_OBJECT

public:
    explicit DoubleClickSlider(QWidget *parent = nullptr);
    ~DoubleClickSlider() override;

    QRect handleRect() const;

signals:
    void doubleClicked(int value);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};
