/*
 * Builds one row in the constructor: an icon, two stacked text labels and a check box, laid out
 * from left to right. The row only arranges them; reacting to the check box is left to whoever
 * fetches it.
 */
#include "ModeEntryWidget.h"

#include "ConstantTables.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ModeEntryWidget::ModeEntryWidget(const QIcon &icon, const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_iconLabel(new QLabel(this))
    , m_checkBox(new QCheckBox(this))
{
    m_iconLabel->setPixmap(icon.pixmap(48, 48, QIcon::Normal, QIcon::Off));

    auto *titleLabel = new QLabel(title, this);
    titleLabel->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 500;"));
    auto *subtitleLabel = new QLabel(subtitle, this);
    // Coloured by the theme's sheet: a grey of its own would hardly show on the dark theme's panels.
    subtitleLabel->setObjectName(QStringLiteral("ModeEntryWidget_subtitle"));
    subtitleLabel->setStyleSheet(QStringLiteral("font-size: 13px;"));
    // Has no parent yet; addLayout() below hands it to the row's layout, which then owns it.
    auto *texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);

    m_checkBox->setFixedSize(20, 20);
    m_checkBox->setStyleSheet(GLOB_QssCheckBox);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(m_iconLabel);
    layout->addLayout(texts);
    // The stretch takes up spare width, so the texts stay by the icon and the box sits at the
    // right edge.
    layout->addStretch(1);
    layout->addWidget(m_checkBox, 0, Qt::AlignRight);
}

ModeEntryWidget::~ModeEntryWidget() = default;
