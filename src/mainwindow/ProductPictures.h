#pragma once

#include "ShellTables.h"

#include <QHash>
#include <QPixmap>
#include <QString>

// The product pictures by model and theme, each decoded once.
class ProductPictures
{
public:
    ProductPictures();

    const ShellTables::ProductPictureMap &map() const { return m_map; }
    // Empty for a model without a picture.
    QString path(const QString &model, int theme) const;
    // A null pixmap for an empty path or a missing file.
    QPixmap pixmap(const QString &path) const;

private:
    ShellTables::ProductPictureMap m_map;
    mutable QHash<QString, QPixmap> m_decoded;
};

// Draws a picture into a label at a size derived from the label's, skipping the work when neither the
// picture nor the label's size changed since the last time.
class LabelPicture
{
public:
    enum Fit { Contain, Cover };

    // scale multiplies the label's size before fitting (Cover fills the target, Contain fits inside it).
    void show(class QLabel *label, const QPixmap &picture, double scale, Fit fit);
    void forget() { m_key = 0; }

private:
    qint64 m_key = 0;
    QSize m_size;
};
