/*
 * Defines the sink's virtual destructor out of line, in one place.
 */
#include "IspUiSink.h"

IspUiSink::~IspUiSink() = default;
