#pragma once

#include <QMap>

class BidirectionalDial;
class GradientDial;
class QString;
class QWidget;

// How the sound-card pages style their controls: buttons show "selected" or "normal" through their
// dynamic property "state", which the style sheets select on; dials come from two factories.
class SoundCardControlStyle
{
public:
    static void setButtonSelectedState(QWidget *button, bool selected);
    // Keeps the look and the record under key in the state map in step; an absent key counts as 0.
    static void syncButtonSelectedState(QWidget *button, bool selected, QMap<int, int> &states, int key);

    // A new parentless dial; knobShape is a BidirectionalDial::KnobShape value.
    static BidirectionalDial *createBidirectionalDial(const QString &objectName, int knobShape, int minimum,
                                                      int maximum, int origin, int value, bool showMinorTickLabels,
                                                      bool showMajorTickLabels, int outerRingWidth, int trackWidth,
                                                      int progressWidth, int knobRadius, int majorTickCount,
                                                      int majorTickLength, int majorTickWidth, int minorTickCount,
                                                      int minorTickLength, int minorTickWidth, int tickLabelGap,
                                                      int progressTrackGap, int trackKnobGap);
    static GradientDial *createGradientDial(const QString &objectName, int minimum, int maximum, int value,
                                            int outerRingWidth, int trackWidth, int progressWidth, int knobRadius,
                                            int majorTickCount, int majorTickLength, int majorTickWidth,
                                            int minorTickCount, int minorTickLength, int minorTickWidth, int tickOffset,
                                            int tickGap);
};
