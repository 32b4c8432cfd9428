/*
 * Runs each conversion on a temporary converter of its own, so calls share no scan state.
 */
#include "ztexttohtml.h"

#include "ztexttohtmlconverter_p.h"

QString ZTextToHTML::convertToHtml(const QString &plainText, const ZTextToHTML::Options &options, int maxUrlLen,
                                   int maxAddressLen)
{
    return ZTextToHtmlConverter(plainText, options, maxUrlLen, maxAddressLen).convert();
}

#include "moc_ztexttohtml.cpp"
