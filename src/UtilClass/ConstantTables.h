#pragma once

#include <QList>

// Candidate widths in pixels for images brought under an upload size limit, widest first.
extern const QList<int> GLOB_ImageWidthLadder;
