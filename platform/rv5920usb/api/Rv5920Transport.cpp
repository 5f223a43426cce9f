/*
 * Under the Itanium C++ ABI, this out-of-line destructor anchors the class's vtable here.
 */
#include "Rv5920Transport.h"

Rv5920Transport::~Rv5920Transport() = default;
