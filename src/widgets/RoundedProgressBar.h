/*
 * Exposes a layered progress bar through Qt properties. The per-layer getters and setters are thin
 * wrappers that name one layer, and the setters hand over to a private function that works on any
 * layer, so a change of behaviour is made once for all three. The state is an array of layers and
 * one radius. Style sheet values are not stored in it: they are looked up when the bar is painted
 * or measured, so a getter can differ from what is on screen.
 */
#pragma once

#include <QColor>
#include <QProgressBar>

class StyleSheetReader;

// A progress bar painted as a rounded rectangle with three layers (groove, chunk, border), each a
// solid colour or a two-colour gradient from its properties or from keys in its own style sheet.
class RoundedProgressBar : public QProgressBar
{
    Q_OBJECT
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)
    Q_PROPERTY(QColor grooveColor READ grooveColor WRITE setGrooveColor NOTIFY grooveColorChanged)
    Q_PROPERTY(QColor chunkColor READ chunkColor WRITE setChunkColor NOTIFY chunkColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(DrawDirection grooveDrawDirection READ grooveDrawDirection WRITE setGrooveDrawDirection NOTIFY
                   grooveDrawDirectionChanged)
    Q_PROPERTY(DrawDirection chunkDrawDirection READ chunkDrawDirection WRITE setChunkDrawDirection NOTIFY
                   chunkDrawDirectionChanged)
    Q_PROPERTY(DrawDirection borderDrawDirection READ borderDrawDirection WRITE setBorderDrawDirection NOTIFY
                   borderDrawDirectionChanged)
    Q_PROPERTY(bool grooveGradientEnabled READ grooveGradientEnabled WRITE setGrooveGradientEnabled NOTIFY
                   grooveGradientEnabledChanged)
    Q_PROPERTY(QColor grooveGradientColor0 READ grooveGradientColor0 WRITE setGrooveGradientColor0 NOTIFY
                   grooveGradientColor0Changed)
    Q_PROPERTY(QColor grooveGradientColor1 READ grooveGradientColor1 WRITE setGrooveGradientColor1 NOTIFY
                   grooveGradientColor1Changed)
    Q_PROPERTY(bool chunkGradientEnabled READ chunkGradientEnabled WRITE setChunkGradientEnabled NOTIFY
                   chunkGradientEnabledChanged)
    Q_PROPERTY(QColor chunkGradientColor0 READ chunkGradientColor0 WRITE setChunkGradientColor0 NOTIFY
                   chunkGradientColor0Changed)
    Q_PROPERTY(QColor chunkGradientColor1 READ chunkGradientColor1 WRITE setChunkGradientColor1 NOTIFY
                   chunkGradientColor1Changed)
    Q_PROPERTY(bool borderGradientEnabled READ borderGradientEnabled WRITE setBorderGradientEnabled NOTIFY
                   borderGradientEnabledChanged)
    Q_PROPERTY(QColor borderGradientColor0 READ borderGradientColor0 WRITE setBorderGradientColor0 NOTIFY
                   borderGradientColor0Changed)
    Q_PROPERTY(QColor borderGradientColor1 READ borderGradientColor1 WRITE setBorderGradientColor1 NOTIFY
                   borderGradientColor1Changed)

public:
    // The numbers are row indexes into the gradient table in the source file. The names are the
    // words a style sheet may give as a direction, found through the meta-object data of Q_ENUM,
    // so renaming one makes sheets that use it fall back to the default diagonal.
    enum DrawDirection : int { LeftTopToRightBottom = 0, RightTopToLeftBottom = 1, TopToBottom = 2, LeftToRight = 3 };
    Q_ENUM(DrawDirection)

    explicit RoundedProgressBar(QWidget *parent = nullptr);
    ~RoundedProgressBar() override;

    int borderRadius() const { return m_borderRadius; }
    // The stored property, invalid until it is set; painting then takes the colour from the sheet
    // or the palette.
    QColor grooveColor() const { return m_layers[Groove].color; }
    QColor chunkColor() const { return m_layers[Chunk].color; }
    QColor borderColor() const { return m_layers[Border].color; }
    DrawDirection grooveDrawDirection() const { return m_layers[Groove].direction; }
    DrawDirection chunkDrawDirection() const { return m_layers[Chunk].direction; }
    DrawDirection borderDrawDirection() const { return m_layers[Border].direction; }
    bool grooveGradientEnabled() const { return m_layers[Groove].gradientEnabled; }
    QColor grooveGradientColor0() const { return m_layers[Groove].gradient0; }
    QColor grooveGradientColor1() const { return m_layers[Groove].gradient1; }
    bool chunkGradientEnabled() const { return m_layers[Chunk].gradientEnabled; }
    QColor chunkGradientColor0() const { return m_layers[Chunk].gradient0; }
    QColor chunkGradientColor1() const { return m_layers[Chunk].gradient1; }
    bool borderGradientEnabled() const { return m_layers[Border].gradientEnabled; }
    QColor borderGradientColor0() const { return m_layers[Border].gradient0; }
    QColor borderGradientColor1() const { return m_layers[Border].gradient1; }

    void setBorderRadius(int radius);
    // Also turns the groove's property gradient off, so a caller that wants both has to enable the
    // gradient after setting the solid colour.
    void setGrooveColor(const QColor &c) { setLayerColor(Groove, c); }
    void setChunkColor(const QColor &c) { setLayerColor(Chunk, c); }
    void setBorderColor(const QColor &c) { setLayerColor(Border, c); }
    void setGrooveDrawDirection(DrawDirection direction) { setLayerDirection(Groove, direction); }
    void setChunkDrawDirection(DrawDirection direction) { setLayerDirection(Chunk, direction); }
    void setBorderDrawDirection(DrawDirection direction) { setLayerDirection(Border, direction); }
    // If neither gradient colour is set, both ends of the property gradient fall back to the
    // groove's base colour.
    void setGrooveGradientEnabled(bool enabled) { setLayerGradientEnabled(Groove, enabled); }
    void setGrooveGradientColor0(const QColor &c) { setLayerGradientColor(Groove, 0, c); }
    void setGrooveGradientColor1(const QColor &c) { setLayerGradientColor(Groove, 1, c); }
    void setChunkGradientEnabled(bool enabled) { setLayerGradientEnabled(Chunk, enabled); }
    void setChunkGradientColor0(const QColor &c) { setLayerGradientColor(Chunk, 0, c); }
    void setChunkGradientColor1(const QColor &c) { setLayerGradientColor(Chunk, 1, c); }
    void setBorderGradientEnabled(bool enabled) { setLayerGradientEnabled(Border, enabled); }
    void setBorderGradientColor0(const QColor &c) { setLayerGradientColor(Border, 0, c); }
    void setBorderGradientColor1(const QColor &c) { setLayerGradientColor(Border, 1, c); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Carries the radius after negative input has been raised to 0, and is sent only when the
    // stored value changes.
    void borderRadiusChanged(int radius);
    void grooveColorChanged(const QColor &c);
    void chunkColorChanged(const QColor &c);
    void borderColorChanged(const QColor &c);
    // Also sent by setGrooveColor, with false and ahead of grooveColorChanged, when that call ends
    // an enabled gradient.
    void grooveGradientEnabledChanged(bool enabled);
    void grooveGradientColor0Changed(const QColor &c);
    void grooveGradientColor1Changed(const QColor &c);
    // The enum is written with its class so that the meta-object records the full type name.
    void grooveDrawDirectionChanged(RoundedProgressBar::DrawDirection direction);
    void chunkGradientEnabledChanged(bool enabled);
    void chunkGradientColor0Changed(const QColor &c);
    void chunkGradientColor1Changed(const QColor &c);
    void chunkDrawDirectionChanged(RoundedProgressBar::DrawDirection direction);
    void borderGradientEnabledChanged(bool enabled);
    void borderGradientColor0Changed(const QColor &c);
    void borderGradientColor1Changed(const QColor &c);
    void borderDrawDirectionChanged(RoundedProgressBar::DrawDirection direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The values index m_layers and the per-layer tables in the source file, so a further layer
    // needs an entry in each of them.
    enum LayerId { Groove = 0, Chunk = 1, Border = 2 };

    struct Layer
    {
        QColor color;
        // Has no initial value here, so the constructor must set it for each layer before a getter
        // or a paint reads it.
        DrawDirection direction;
        bool gradientEnabled = false;
        // Invalid means not set: that end then takes the layer's base colour, so setting only one
        // end gives a fade between it and the base.
        QColor gradient0;
        QColor gradient1;
    };

    void setLayerColor(LayerId id, const QColor &c);
    void setLayerDirection(LayerId id, DrawDirection direction);
    void setLayerGradientEnabled(LayerId id, bool enabled);
    void setLayerGradientColor(LayerId id, int index, const QColor &c);

    // The sheet is passed in so that one paint wraps styleSheet() once and shares it between the
    // layers.
    QColor baseColor(LayerId id, const StyleSheetReader &sheet) const;
    QBrush layerBrush(LayerId id, const StyleSheetReader &sheet, const QRectF &bar) const;
    // thickness is measured across the progress: the height of a horizontal bar, the width of a
    // vertical one.
    int radiusFor(int thickness, const StyleSheetReader &sheet) const;
    QSize adjustedHint(QSize hint) const;

    // 0 stands for not set rather than for square corners; the radius then comes from the sheet or
    // the thickness.
    int m_borderRadius = 0;
    Layer m_layers[3];
};
