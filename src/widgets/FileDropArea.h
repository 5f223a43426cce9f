/*
 * Declares the drop zone with its texts, colours and border as properties, so code or a style
 * sheet's qproperty- entries can set them. The property setters skip unchanged values and
 * otherwise store, signal and refresh what is shown. The selected path is not a property: it
 * changes through a drop, browseFile or clear(), and fileSelected reports only the first two.
 */
#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class QLabel;
class QMimeData;
class QVBoxLayout;

// A rounded zone that takes one local file, dropped onto it or chosen in a file dialog on a click.
class FileDropArea : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString hintText READ hintText WRITE setHintText NOTIFY hintTextChanged)
    Q_PROPERTY(QString subHintText READ subHintText WRITE setSubHintText NOTIFY subHintTextChanged)
    Q_PROPERTY(QString fileFilter READ fileFilter WRITE setFileFilter NOTIFY fileFilterChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(
        QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor NOTIFY activeBorderColorChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY borderWidthChanged)
    Q_PROPERTY(double borderRadius READ borderRadius WRITE setBorderRadius NOTIFY borderRadiusChanged)

public:
    // Asks the user for a file: (parent, title, filter) -> path, empty when cancelled.
    using FileChooser = std::function<QString(QWidget *parent, const QString &title, const QString &filter)>;

    explicit FileDropArea(QWidget *parent = nullptr);
    ~FileDropArea() override;

    QString hintText() const { return m_hintText; }
    QString subHintText() const { return m_subHintText; }
    QString fileFilter() const { return m_fileFilter; }
    QColor backgroundColor() const { return m_backgroundColor; }
    QColor borderColor() const { return m_borderColor; }
    QColor activeBorderColor() const { return m_activeBorderColor; }
    double borderWidth() const { return m_borderWidth; }
    double borderRadius() const { return m_borderRadius; }
    // The chosen file's full path; empty when none.
    QString filePath() const { return m_selectedFile; }
    // True from an accepted drag's entry until it leaves, drops or clear() is called.
    bool isDragActive() const { return m_dragActive; }
    // Replaces the platform's open-file dialog (tests script the choice).
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

public slots:
    void setHintText(const QString &text);
    void setSubHintText(const QString &text);
    // Uses QFileDialog's filter syntax, with entries separated by two semicolons.
    void setFileFilter(const QString &filter);
    void setBackgroundColor(const QColor &color);
    void setBorderColor(const QColor &color);
    void setActiveBorderColor(const QColor &color);
    void setBorderWidth(double width);
    void setBorderRadius(double radius);
    void clear();
    // Runs the chooser and returns after it has; an empty result changes nothing.
    void browseFile();

signals:
    void hintTextChanged(const QString &text);
    void subHintTextChanged(const QString &text);
    void fileFilterChanged(const QString &filter);
    void backgroundColorChanged(const QColor &color);
    void borderColorChanged(const QColor &color);
    void activeBorderColorChanged(const QColor &color);
    void borderWidthChanged(double width);
    void borderRadiusChanged(double radius);
    // Carries the full path, not the bare name shown in the zone.
    void fileSelected(const QString &path);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Needs calling after any change of text or width.
    void fitTextHeights();
    static QString firstLocalFile(const QMimeData *data);
    void buildLayout();
    void refreshLabels();
    // The common end of dropping and browsing; callers pass a non-empty path.
    void select(const QString &path);
    // The signal must be a member signal of this class that takes the new value.
    template<typename T, typename Signal> void assignLook(T &member, const T &value, Signal signal);

    // The labels and the layout are children of the zone, which deletes them.
    QLabel *m_iconLabel;
    QLabel *m_hintLabel;
    QLabel *m_subHintLabel;
    // Visible only while a file is selected, when the other three labels are hidden.
    QLabel *m_fileLabel;
    QVBoxLayout *m_layout;
    QString m_hintText;
    QString m_subHintText;
    QString m_fileFilter;
    // Full path; empty means that no file is selected and the hints are shown.
    QString m_selectedFile;
    // Alpha 15 of 255 is about 6 percent, so whatever is painted beneath shows through.
    QColor m_backgroundColor { 255, 255, 255, 15 };
    QColor m_borderColor { 136, 136, 136, 127 };
    // Replaces m_borderColor while m_dragActive is true.
    QColor m_activeBorderColor { 41, 121, 255, 255 };
    // Also sets the inset of the painted outline, which is half this width.
    double m_borderWidth = 1.0;
    double m_borderRadius = 12.0;
    bool m_dragActive = false;
    // Must hold a callable, since browseFile calls it directly and an empty std::function throws.
    // The constructor installs the platform dialog.
    FileChooser m_fileChooser;
};
