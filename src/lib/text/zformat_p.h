#ifndef ZFORMAT_P_H
#define ZFORMAT_P_H

#include <QtCore/qlocale.h>
#include <QtCore/qshareddata.h>

// The shared, never changed record of a ZFormat.
class ZFormatPrivate : public QSharedData
{
public:
    explicit ZFormatPrivate(const QLocale &locale)
        : locale(locale)
    { }
    virtual ~ZFormatPrivate() = default;

    const QLocale locale;
};

#endif
