#pragma once

#include "Globals.h"

#include <QString>
#include <easylogging++.h>

// The detailed log of the filter-driver installation: easylogging++'s default logger at Info level,
// written only while the installation runs, so the lines keep their own file, line and function.
#define HALVORIS_DETAIL_LOG(text)                                                                                      \
    do {                                                                                                               \
        if (GLOB_is_filter_driver_on_install_state) {                                                                  \
            LOG(INFO) << QString(text).toStdString();                                                                  \
        }                                                                                                              \
    } while (false)
