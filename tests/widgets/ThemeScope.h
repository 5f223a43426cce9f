#pragma once

#include <QString>

// Puts one of the fixture themes (tests/data/widgets/<name>.qss) on the application for the life of
// the object, the way the program's theme switch does; an empty name means no theme.
class ThemeScope
{
public:
    explicit ThemeScope(const QString &name);
    ~ThemeScope();
    ThemeScope(const ThemeScope &) = delete;
    ThemeScope &operator=(const ThemeScope &) = delete;

    bool isLoaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};
