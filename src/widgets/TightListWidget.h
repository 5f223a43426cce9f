#pragma once

#include <QListWidget>

// A list widget without padding, margins or border, for rows that carry their own spacing.
class TightListWidget : public QListWidget
{
public:
    explicit TightListWidget(QWidget *parent = nullptr);
};
