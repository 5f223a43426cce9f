#include "ConstantTables.h"

const QList<int> GLOB_ImageWidthLadder { 3840, 2560, 1920, 1600, 1280, 1024, 800, 640, 480, 320, 240, 180, 120 };
