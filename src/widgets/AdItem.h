#pragma once

#include <QString>

// One product of the carousel.
struct AdItem
{
    QString title;
    QString subtitle; // may hold a line break
    QString imagePath; // resource path or file
    QString link; // the product's web page
};
