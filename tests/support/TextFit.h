#pragma once

#include <QStringList>
#include <QVector>

class QWidget;

// Whether the texts a person sees fit the widgets that show them.
namespace TextFit {

// Every visible label and button below root (root included) whose text does not fit its contents rectangle,
// as "object: text (needed, available)"; widgets that elide or scroll their text by design are left out.
QStringList faults(QWidget *root);

// Every visible widget below root that its layout puts over a neighbour or past its parent's edge, where the
// layout had less room than its widgets need, and every scroll area's contents wider than its view.
QStringList layoutFaults(QWidget *root);

// Whether the text holds a Chinese character.
bool holdsChinese(const QString &text);

// Every visible text below root (root included) that holds a Chinese character: window titles, labels, buttons,
// side-bar captions, field hints, combo boxes and list rows, as "object: text". In an interface whose language writes
// none, each is a text that does not go through the catalogues.
QStringList chineseTexts(QWidget *root);

// The dialogs the window keeps built (progress, auto-gain, login), each a window of its own.
QVector<QWidget *> windowDialogs(QWidget *window);

} // namespace TextFit
