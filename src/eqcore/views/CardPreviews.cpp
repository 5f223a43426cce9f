/*
 * Keeps card plots in step with the current product by storing, per plot, its draw callback and
 * the context it was last drawn for. A redraw happens only when the new context differs.
 */
#include "CardPreviews.h"

#include "CustomPlot.h"

#include <algorithm>

bool PreviewContext::operator==(const PreviewContext &other) const
{
    // Each field takes part: one left out would let follow() keep an outdated drawing.
    return family == other.family && bands == other.bands && modelGroup == other.modelGroup && model == other.model
        && preamp == other.preamp && curve == other.curve;
}

void CardPreviews::add(CustomPlot *plot, Draw draw, const PreviewContext &context)
{
    // Card pages are built anew with every list load: the cards gone with the old ones are not kept.
    dropGone();
    m_entries.append({ plot, std::move(draw), context });
    // The callback was moved into the entry, so the stored one is called.
    m_entries.last().draw(plot, context);
}

bool CardPreviews::follow(const PreviewContext &context)
{
    dropGone();
    bool redrawn = false;
    for (Entry &entry : m_entries) {
        if (entry.drawnFor == context)
            continue;
        entry.drawnFor = context;
        entry.draw(entry.plot, context);
        redrawn = true;
    }
    return redrawn;
}

void CardPreviews::dropGone()
{
    // QPointer turns null once its plot is destroyed, which marks the entry for removal.
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry &entry) { return !entry.plot; }),
                    m_entries.end());
}
