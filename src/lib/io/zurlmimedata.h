#ifndef ZURLMIMEDATA_H
#define ZURLMIMEDATA_H

#include <zw6commons_export.h>

#include <QtCore/qflags.h>
#include <QtCore/qlist.h>
#include <QtCore/qmap.h>
#include <QtCore/qstringlist.h>
#include <QtCore/qurl.h>

class QMimeData;

/**
 * Lists of URLs and a string map of metadata in drag-and-drop and clipboard
 * data.
 *
 * Besides the standard "text/uri-list", the URLs are stored in the format
 * "application/x-zavo4-urilist": each URL fully encoded and followed by
 * CR LF. The metadata map is stored as "application/x-quorb-metadata": for
 * each entry in key order, the key and the value in UTF-8, each followed by
 * "$@@$". Keys and values that contain "$@@$" or a zero character do not
 * survive the round trip.
 */
namespace ZUrlMimeData
{
/** Which of the two URL lists urlsFromMimeData() reads first. */
enum DecodeOption {
    PreferListedUrls = 0, ///< the "application/x-zavo4-urilist" list first
    PreferLocalUrlsFirst = 1, ///< the standard "text/uri-list" first
};
/** A combination of DecodeOption values. */
Q_DECLARE_FLAGS(DecodeOptions, DecodeOption)

/**
 * Stores @p mostLocalUrls as the standard URI list of @p mimeData and
 * @p urls as "application/x-zavo4-urilist".
 */
ZW6COMMONS_EXPORT void setUrls(const QList<QUrl> &urls, const QList<QUrl> &mostLocalUrls, QMimeData *mimeData);

/** Stores @p metaData as "application/x-quorb-metadata", as empty data when the map is empty. */
ZW6COMMONS_EXPORT void setMetaData(const QMap<QString, QString> &metaData, QMimeData *mimeData);

/** The URL formats that urlsFromMimeData() reads: "application/x-zavo4-urilist", "text/uri-list". */
ZW6COMMONS_EXPORT QStringList mimeDataTypes();

/**
 * Reads the URLs of @p mimeData: the list that @p decodeOptions prefers, or
 * the other one when that is empty or missing.
 *
 * When @p metaData is given and @p mimeData holds non-empty metadata, its
 * entries are inserted into @p metaData (replacing equal keys); otherwise
 * @p metaData is left untouched.
 */
ZW6COMMONS_EXPORT QList<QUrl> urlsFromMimeData(const QMimeData *mimeData,
                                               DecodeOptions decodeOptions = PreferListedUrls,
                                               QMap<QString, QString> *metaData = nullptr);

/**
 * Would hand the URLs of @p mimeData to a desktop portal for sandboxed
 * receivers. There is no portal support: nothing is exported and the result
 * is always false.
 */
ZW6COMMONS_EXPORT bool exportUrlsToPortal(QMimeData *mimeData);
} // namespace ZUrlMimeData

Q_DECLARE_OPERATORS_FOR_FLAGS(ZUrlMimeData::DecodeOptions)

#endif
