#ifndef ZCOMMONS_LOGGING_H
#define ZCOMMONS_LOGGING_H

#include <QtCore/qloggingcategory.h>

// The library's four logging categories. Every subsystem logs through one of
// them; none creates a category of its own.
//  "zw.commons"              info and above enabled by default
//  "zw.commons.zaboutdata"   warning and above
//  "zw.commons.zdirwatch"    warning and above
//  "zw.commons.zmemoryinfo"  warning and above
Q_DECLARE_LOGGING_CATEGORY(ZW_COMMONS_LOG)
Q_DECLARE_LOGGING_CATEGORY(ZW_ABOUTDATA_LOG)
Q_DECLARE_LOGGING_CATEGORY(ZW_DIRWATCH_LOG)
Q_DECLARE_LOGGING_CATEGORY(ZW_MEMORYINFO_LOG)

#endif
