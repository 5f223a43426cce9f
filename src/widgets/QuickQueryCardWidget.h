#pragma once

#include "RoundedWidget.h"

class ClickableLabel;

// The home page's quick-query card: a caption and two picture-and-text entries.
class QuickQueryCardWidget : public RoundedWidget
{
    Q_OBJECT

public:
    explicit QuickQueryCardWidget(QWidget *parent = nullptr);
    ~QuickQueryCardWidget() override;

private:
    ClickableLabel *m_quickUsageGuideLabel = nullptr;
    ClickableLabel *m_quickUsageGuidePix = nullptr;
    ClickableLabel *m_warrantyPolicyLabel = nullptr;
    ClickableLabel *m_warrantyPolicyPix = nullptr;
};
