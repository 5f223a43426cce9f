#pragma once

// Logs once per operation that an area which has not been built yet was asked for it.
void logNullPortCall(const char *port, const char *operation);
