/*
 * Builds one selectable menu row as a widget wrapped in a checkable action. The label, the radio
 * and the action all start from the same selected flag; afterwards the radio's toggled signal
 * drives the label's look, and a hover filter is given the row and the label. The caller gets the
 * action back and, on request, the radio.
 */
#include "SourceMenuRow.h"

#include "RowHoverFilter.h"
#include "UiHooks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidgetAction>

QWidgetAction *SourceMenuRow::create(QMenu *menu, const QString &text, bool selected, bool withLine,
                                     QRadioButton **radioOut)
{
    auto *row = new QWidget(menu);
    row->setObjectName(QStringLiteral("monitorSubRow"));
    row->setAttribute(Qt::WA_TranslucentBackground);
    row->setAttribute(Qt::WA_Hover);
    // The height is fixed: with a separator its 1 pixel leaves 40 for the content, without one the
    // content takes all 41.
    row->setFixedSize(170, 41);
    row->setCursor(Qt::PointingHandCursor);
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);

    auto *content = new QWidget(row);
    content->setObjectName(QStringLiteral("monitorSubContent"));
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto *contentLayout = new QHBoxLayout(content);
    contentLayout->setContentsMargins(0, 6, 30, 6);
    contentLayout->setSpacing(0);

    // Label and radio let the mouse through, so a click anywhere on the row triggers its action.
    auto *label = new QLabel(text, content);
    label->setObjectName(QStringLiteral("monitorSubLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setProperty("rowSelected", selected);
    label->setProperty("rowHover", false);

    auto *radio = new QRadioButton(content);
    radio->setObjectName(QStringLiteral("monitorSubRadio"));
    radio->setContentsMargins(0, 0, 0, 0);
    // The radio shows no text of its own, so the source name travels with it as a property.
    radio->setProperty("hideMenuText", text);
    radio->setAttribute(Qt::WA_TransparentForMouseEvents);
    // This runs before toggled is connected, so it triggers no restyle; the label got its initial
    // "rowSelected" directly above.
    radio->setChecked(selected);

    contentLayout->addWidget(label);
    contentLayout->addStretch(1);
    contentLayout->addWidget(radio, 0, Qt::AlignRight | Qt::AlignVCenter);
    rowLayout->addWidget(content, 1);

    if (withLine) {
        auto *line = new QFrame(row);
        line->setObjectName(QStringLiteral("monitorSubLine"));
        line->setFixedHeight(1);
        // The line sits in its own layout so that it ends 30 pixels short of the right edge, level
        // with the content's right margin.
        auto *lineLayout = new QHBoxLayout;
        lineLayout->setContentsMargins(0, 0, 30, 0);
        lineLayout->addWidget(line);
        rowLayout->addLayout(lineLayout);
    }

    auto *action = new QWidgetAction(menu);
    // The action takes ownership of the row here.
    action->setDefaultWidget(row);
    action->setCheckable(true);
    action->setChecked(selected);

    row->installEventFilter(new RowHoverFilter(row, label));

    // An exclusive group moving the check between radios thereby restyles both rows.
    QObject::connect(radio, &QAbstractButton::toggled, label, [label](bool checked) {
        // With the label as context object, the connection ends when the label is destroyed, so
        // the captured pointer is not used after that. The property must change before the
        // repolish.
        label->setProperty("rowSelected", checked);
        repolishWidget(label);
    });

    if (radioOut)
        *radioOut = radio;
    return action;
}
