/*
 * Declares a pager whose pages count from 1 and whose buttons are derived from three numbers:
 * total, current page and visible count. Changing one of them rebuilds the row, and a change of
 * page is reported through pageChanged unless the silent setter is used. Pages outside 1 to the
 * total are ignored.
 */
#pragma once

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The page-number bar under the paged cloud lists: arrows, numbered page buttons and "..." buttons
// standing for hidden runs of pages.
class PagedWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString prevIcon READ prevIcon WRITE setPrevIcon NOTIFY prevIconChanged)
    Q_PROPERTY(QString nextIcon READ nextIcon WRITE setNextIcon NOTIFY nextIconChanged)

public:
    explicit PagedWidget(QWidget *parent = nullptr);
    ~PagedWidget() override;

    void setTotalPages(int total);
    // Emits pageChanged also when the page already is the current one.
    void setCurrentPage(int page);
    void setCurrentPageSilently(int page);
    // Counts of 0 or less are ignored. A total up to this count is shown in full, without
    // ellipses.
    void setVisiblePageCount(int count);
    int currentPage() const { return m_currentPage; }
    int totalPages() const { return m_totalPages; }

    QString prevIcon() const { return m_prevIcon; }
    QString nextIcon() const { return m_nextIcon; }
    void setPrevIcon(const QString &resPath);
    void setNextIcon(const QString &resPath);

public slots:
    // Finds the page through sender(), so it does nothing when called directly rather than by a
    // button's signal.
    void onPageButtonClicked();
    void onEllipsisButtonClicked();

signals:
    void pageChanged(int page);
    void prevIconChanged(const QString &resPath);
    void nextIconChanged(const QString &resPath);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void switchToPage(int page);
    void rebuild();
    void addPageButton(int page);
    QPushButton *makeEllipsis(const QString &name, int target);
    // Accepts null, so rebuild can pass ellipses that were not needed.
    void discard(QPushButton *button);

    int m_totalPages = 0;
    int m_currentPage = 1;
    int m_visiblePageCount = 10;
    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    // Holds the numbered buttons of the present row, page 1 first; the arrows and ellipses are
    // kept apart.
    QList<QPushButton *> m_pageButtons;
    QPushButton *m_prevEllipsis = nullptr;
    QPushButton *m_nextEllipsis = nullptr;
    QString m_prevIcon;
    QString m_nextIcon;
};
