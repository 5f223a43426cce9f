/*
 * Builds the whole card in its constructor: a title above two rows, each with a picture label and
 * a text label. The labels carry object names, through which style sheets or lookups can reach
 * them.
 */
#include "QuickQueryCardWidget.h"

#include "ClickableLabel.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

QuickQueryCardWidget::QuickQueryCardWidget(QWidget *parent)
    : RoundedWidget(parent)
    , m_quickUsageGuideLabel(new ClickableLabel(tr("快捷使用指南")))
    , m_quickUsageGuidePix(new ClickableLabel(QString()))
    , m_warrantyPolicyLabel(new ClickableLabel(tr("保修政策")))
    , m_warrantyPolicyPix(new ClickableLabel(QString()))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 0, 0);

    auto *title = new QLabel(tr("快捷查询"), this);
    title->setObjectName(QStringLiteral("label_quickquerycard_title"));

    m_quickUsageGuidePix->setObjectName(QStringLiteral("label_quickusageguide_pix"));
    // The label has no text to give it a size, so the fixed size reserves the picture's place.
    m_quickUsageGuidePix->setFixedSize(56, 56);
    m_quickUsageGuideLabel->setObjectName(QStringLiteral("label_quickquerycard_quickUsageGuid"));
    auto *guideRow = new QHBoxLayout();
    guideRow->setSpacing(8);
    guideRow->addWidget(m_quickUsageGuidePix);
    guideRow->addWidget(m_quickUsageGuideLabel);

    m_warrantyPolicyPix->setObjectName(QStringLiteral("label_warrant_policy_pix"));
    m_warrantyPolicyPix->setFixedSize(56, 56);
    m_warrantyPolicyLabel->setObjectName(QStringLiteral("label_quickquerycard_warrantyPolicy"));
    auto *policyRow = new QHBoxLayout();
    policyRow->setSpacing(8);
    policyRow->addWidget(m_warrantyPolicyPix);
    policyRow->addWidget(m_warrantyPolicyLabel);
    // The stretch takes up the spare width, which keeps picture and text together at the left.
    policyRow->addStretch(1);

    layout->addWidget(title);
    // The labels were created without a parent; adding their row to the card's layout makes them
    // children of the card.
    layout->addLayout(guideRow);
    layout->addLayout(policyRow);
    // Spare height collects below the rows, so they stay at the top.
    layout->addStretch(1);
    layout->setSpacing(16);

    connect(m_quickUsageGuideLabel, &ClickableLabel::clicked, this, [] { qDebug() << "quickUsageGuideLabel click"; });
    connect(m_warrantyPolicyLabel, &ClickableLabel::clicked, this, [] { qDebug() << "warrantyPolicyLabel click"; });
}

// Nothing is deleted by hand, since Qt deletes the labels with their parent.
QuickQueryCardWidget::~QuickQueryCardWidget() = default;
