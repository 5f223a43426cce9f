/*
 * Lets a style sheet or other code change a dialog's background, border colour, border width and
 * corner radius as Qt properties. Each getter reads and each setter writes one field of m_look,
 * which is inherited, so the class adds no state of its own.
 */
#pragma once

#include "RoundedPanelDialog.h"

// A rounded panel dialog whose look the style sheets set through qproperty- entries.
class StyledPanelDialog : public RoundedPanelDialog
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)

public:
    QColor backgroundColor() const { return m_look.background; }
    QColor borderColor() const { return m_look.border; }
    double borderWidth() const { return m_look.borderWidth; }
    double borderRadius() const { return m_look.borderRadius; }

public slots:
    void setBackgroundColor(const QColor &color);
    void setBorderColor(const QColor &color);
    void setBorderWidth(double width);
    void setBorderRadius(double radius);

signals:
    // Each signal is sent after the new value is stored, so a slot that calls the getter sees it.
    void backgroundColorChanged(const QColor &color);
    void borderColorChanged(const QColor &color);
    void borderWidthChanged(double width);
    void borderRadiusChanged(double radius);

protected:
    using RoundedPanelDialog::RoundedPanelDialog;
};
