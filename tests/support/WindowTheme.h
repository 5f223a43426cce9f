#pragma once

class MainWindow;

namespace WindowTheme {

// The settings page's theme switch (0 light, 1 dark), as a user makes it: the sheet, the product pictures and the
// icons follow. True once the theme's sheet is on.
bool switchTo(MainWindow &window, int theme);

} // namespace WindowTheme
