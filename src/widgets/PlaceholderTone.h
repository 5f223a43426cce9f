#pragma once

#include <QColor>
#include <QObject>

class QWidget;

// Qt's style sheets give a field's placeholder the colour of typed text, so a hint reads as an entry. This
// filter, installed on the application, dims every text field's placeholder to the sheet's text colour at
// part strength each time a sheet is applied to the field.
class PlaceholderTone : public QObject
{
public:
    // Installs one filter on the application, once.
    static void install();
    // The placeholder's colour for a field's text colour.
    static QColor toneOf(const QColor &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    static void dim(QWidget *field);
};
