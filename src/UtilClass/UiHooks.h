#pragma once

#include <QString>
#include <functional>

class QWidget;

// Process-wide UI helpers, assigned before main and never reassigned. GUI thread only.

// Applies a UTF-8 style sheet file (resource or file path) to the application and stores its path in the
// local store. Returns 0, or -1 when the file does not open; then nothing changes.
extern const std::function<int(const QString &path)> loadGlobalStyle;

// Gives the widget the program's soft black shadow, lying evenly on all sides; replaces an earlier effect.
extern const std::function<void(QWidget *widget, int blurRadius, int alpha)> addDropShadow;

// Makes the widget re-evaluate its style sheet, e.g. after a dynamic property that rules select on changed.
extern const std::function<void(QWidget *widget)> repolishWidget;
