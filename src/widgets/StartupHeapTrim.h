#pragma once

#include <QObject>

class QWidget;

// Hands the heap that building the window freed back to the system once the window is first painted.
// Parsing the sheets, polishing the pages and scaling pictures once leave megabytes of freed blocks between
// live ones, which the allocator otherwise keeps for the life of the program.
class StartupHeapTrim : public QObject
{
    Q_OBJECT

public:
    static void afterFirstPaint(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StartupHeapTrim(QWidget *window);
};
