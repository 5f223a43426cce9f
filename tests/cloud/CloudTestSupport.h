#pragma once

#include <QStringList>

// Toasts are top-level widgets that hide themselves later; tests read and hide the visible ones.
namespace CloudTestSupport {

QStringList toastTexts();
void hideToasts();

} // namespace CloudTestSupport
