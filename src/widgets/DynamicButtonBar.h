/*
 * Declares the button bar and the state its sizing and selection share. Buttons are addressed by
 * zero-based index in the order they were added, and -1 stands for no selection. The property
 * setters return early on an unchanged value, so their change signals mark real changes and
 * two-way bindings come to rest.
 */
#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

class GradientBorderButton;
class QHBoxLayout;

// A horizontal tab bar built at run time, of which at most one button is current.
class DynamicButtonBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int buttonSpacing READ buttonSpacing WRITE setButtonSpacing NOTIFY buttonSpacingChanged)
    Q_PROPERTY(bool uniformSize READ uniformSize WRITE setUniformSize NOTIFY uniformSizeChanged)
    Q_PROPERTY(
        int minimumButtonWidth READ minimumButtonWidth WRITE setMinimumButtonWidth NOTIFY minimumButtonWidthChanged)

public:
    explicit DynamicButtonBar(QWidget *parent = nullptr);
    ~DynamicButtonBar() override;

    int currentIndex() const { return m_currentIndex; }
    int count() const { return int(m_buttons.size()); }
    int buttonSpacing() const { return m_buttonSpacing; }
    bool uniformSize() const { return m_uniformSize; }
    int minimumButtonWidth() const { return m_minimumButtonWidth; }
    // Null when the index is out of range.
    GradientBorderButton *button(int index) const { return m_buttons.value(index); }

public slots:
    int addButton(const QString &text, const QIcon &icon = QIcon());
    void setButtonIconByText(const QString &text, const QIcon &icon);
    void setButtonIcon(int index, const QIcon &icon);
    // Accepts -1 to deselect; other values outside the list are ignored.
    void setCurrentIndex(int index);
    void clearSelection();
    // Announces a count of 0 and an index of -1, the latter even if nothing was selected.
    void clearButtons();
    void setButtonSpacing(int spacing);
    void setUniformSize(bool uniform);
    void setMinimumButtonWidth(int width);

signals:
    void currentIndexChanged(int index);
    void countChanged(int count);
    // Precedes any currentIndexChanged that the same click causes.
    void buttonClicked(int index);
    void buttonSpacingChanged(int spacing);
    void uniformSizeChanged(bool uniform);
    void minimumButtonWidthChanged(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void handleClick(int index);
    void moveSelection(int index);
    void refitButtonHeights();
    void updateButtonWidths();

    QHBoxLayout *m_layout = nullptr;
    // Position equals index; the buttons are children of the bar, which deletes them with itself.
    QList<GradientBorderButton *> m_buttons;
    int m_currentIndex = -1;
    int m_buttonSpacing = 0;
    bool m_uniformSize = true;
    // Lower limit in pixels, applied only while m_uniformSize is true.
    int m_minimumButtonWidth = 50;
};
