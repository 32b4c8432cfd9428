/*
 * Defines the logging categories, whose thresholds keep debug messages silent until logging rules
 * enable them.
 */
#include "zcommons_logging.h"

Q_LOGGING_CATEGORY(ZW_COMMONS_LOG, "zw.commons", QtInfoMsg)
Q_LOGGING_CATEGORY(ZW_ABOUTDATA_LOG, "zw.commons.zaboutdata", QtWarningMsg)
Q_LOGGING_CATEGORY(ZW_DIRWATCH_LOG, "zw.commons.zdirwatch", QtWarningMsg)
Q_LOGGING_CATEGORY(ZW_MEMORYINFO_LOG, "zw.commons.zmemoryinfo", QtWarningMsg)
