// Debian's SimpleIni.h keeps its member definitions behind SI_IMPLEMENTATION; the narrow-character
// document that the program uses is instantiated once, here.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

template class CSimpleIniTempl<char, SI_NoCase<char>, SI_ConvertA<char>>;
