/*
 * Process entry point: the exit status is whatever AppStartup::run returns.
 */
#include "AppStartup.h"

int main(int argc, char *argv[])
{
    return AppStartup::run(argc, argv);
}
