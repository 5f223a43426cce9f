#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>

class CustomPlot;

// What a card's preview depends on besides the card's own bands: the current product's family and band count,
// whether it is one of the model group's dongles, the earphone model with its stored curve, and the DAC gain.
struct PreviewContext
{
    int family = -1;
    int bands = 0;
    bool modelGroup = false;
    QString model;
    double preamp = 0.0;
    QVector<QPointF> curve;

    bool operator==(const PreviewContext &other) const;
};

// The previews of a set of cards: each is drawn for the context current when it is added, and drawn again
// whenever the current context is another, so that it always shows the card for the current product.
class CardPreviews
{
public:
    using Draw = std::function<void(CustomPlot *plot, const PreviewContext &context)>;

    // Draws the preview for context now and keeps it until its plot is gone.
    void add(CustomPlot *plot, Draw draw, const PreviewContext &context);
    // Draws again every preview drawn for another context; true when one was.
    bool follow(const PreviewContext &context);

private:
    struct Entry
    {
        QPointer<CustomPlot> plot;
        Draw draw;
        PreviewContext drawnFor;
    };

    void dropGone();

    QVector<Entry> m_entries;
};
