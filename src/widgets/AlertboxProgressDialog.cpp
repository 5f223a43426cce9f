#include "AlertboxProgressDialog.h"

#include "RoundedProgressBar.h"
#include "UiHooks.h"

#include <QLabel>
#include <QVBoxLayout>
#include <limits>

AlertboxProgressDialog::AlertboxProgressDialog(QWidget *parent)
    : StyledPanelDialog(parent,
                        Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint,
                        { QColor(Qt::white), QColor(QStringLiteral("#e6e6e6")), 2.0, 24.0 })
    , m_percentLabel(new QLabel(QStringLiteral("0%"), this))
    , m_progressBar(new RoundedProgressBar(this))
    , m_statusLabel(new QLabel(this))
{
    m_percentLabel->setObjectName(QStringLiteral("label_progress_percent"));
    m_percentLabel->setAlignment(Qt::AlignCenter);

    m_progressBar->setObjectName(QStringLiteral("progressbar_upgrade"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addDropShadow(m_progressBar, 10, 10);

    m_statusLabel->setObjectName(QStringLiteral("label_status_text"));
    m_statusLabel->setWordWrap(true);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    // Status lines may carry outside text such as server messages.
    m_statusLabel->setTextFormat(Qt::PlainText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);
    layout->addStretch();
    layout->addWidget(m_percentLabel, 0, Qt::AlignHCenter);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_statusLabel, 0, Qt::AlignHCenter);
    layout->addStretch();

    resize(300, 225);
}

AlertboxProgressDialog::~AlertboxProgressDialog() = default;

void AlertboxProgressDialog::setProgress(qint64 value, qint64 total)
{
    if (total <= 0)
        return;
    // The bar counts in int; counts beyond its range (downloads over 2 GiB) are scaled down together
    // so the bar keeps the same proportion instead of wrapping. QProgressBar drops a value outside its
    // range and would fall back to empty, so the bar stops at full while the label may pass 100%.
    qint64 barValue = value;
    qint64 barTotal = total;
    const qint64 limit = std::numeric_limits<int>::max();
    if (barTotal > limit) {
        const qint64 divisor = barTotal / limit + 1;
        barTotal /= divisor;
        barValue /= divisor;
    }
    m_progressBar->setMaximum(int(barTotal));
    m_progressBar->setValue(int(qBound<qint64>(0, barValue, barTotal)));
    m_percentLabel->setText(QString::number(double(value) / double(total) * 100.0, 'f', 0) + QLatin1Char('%'));
}

void AlertboxProgressDialog::setStatusText(const QString &text)
{
    m_statusLabel->setText(text);
}

void AlertboxProgressDialog::onOkClicked()
{
    accept();
}
