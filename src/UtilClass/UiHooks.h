#pragma once

#include <QString>
#include <functional>

class QWidget;

// Process-wide UI helpers, assigned before main and never reassigned. GUI thread only.

// Gives the widget the program's soft black shadow, lying evenly on all sides; replaces an earlier effect.
extern const std::function<void(QWidget *widget, int blurRadius, int alpha)> addDropShadow;

// Makes the widget re-evaluate its style sheet, e.g. after a dynamic property that rules select on changed.
extern const std::function<void(QWidget *widget)> repolishWidget;
