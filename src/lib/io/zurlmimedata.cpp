/*
 * Writes URL lists and a string map into a QMimeData and reads them back. Two URL lists travel
 * side by side, so a receiver that knows only the standard format still gets usable URLs, while
 * this reader can choose either and falls back to the other. The metadata has its own format and
 * is decoded independently of which list supplied the URLs.
 */
#include "zurlmimedata.h"

#include <QtCore/qmimedata.h>

namespace
{
QString listFormat()
{
    return QStringLiteral("application/x-zavo4-urilist");
}

QString metaDataFormat()
{
    return QStringLiteral("application/x-quorb-metadata");
}

constexpr QLatin1String Separator("$@@$");

QList<QUrl> listedUrls(const QMimeData *mimeData)
{
    QList<QUrl> urls;
    const QByteArray data = mimeData->data(listFormat());
    // Splitting at LF and trimming removes the CR, so lists with bare LF endings are read too. The
    // empty piece after the final line end is skipped.
    for (const QByteArray &piece : data.split('\n')) {
        const QByteArray line = piece.trimmed();
        if (!line.isEmpty()) {
            urls.append(QUrl::fromEncoded(line, QUrl::TolerantMode));
        }
    }
    return urls;
}
} // namespace

void ZUrlMimeData::setUrls(const QList<QUrl> &urls, const QList<QUrl> &mostLocalUrls, QMimeData *mimeData)
{
    mimeData->setUrls(mostLocalUrls);
    QByteArray data;
    for (const QUrl &url : urls) {
        data += url.toEncoded() + "\r\n";
    }
    mimeData->setData(listFormat(), data);
}

void ZUrlMimeData::setMetaData(const QMap<QString, QString> &metaData, QMimeData *mimeData)
{
    QByteArray data;
    for (auto it = metaData.cbegin(); it != metaData.cend(); ++it) {
        // The separator closes each string, the last included: {a: 1, b: 2} becomes
        // "a$@@$1$@@$b$@@$2$@@$".
        data += it.key().toUtf8() + Separator.latin1() + it.value().toUtf8() + Separator.latin1();
    }
    mimeData->setData(metaDataFormat(), data);
}

QStringList ZUrlMimeData::mimeDataTypes()
{
    return { listFormat(), QStringLiteral("text/uri-list") };
}

QList<QUrl> ZUrlMimeData::urlsFromMimeData(const QMimeData *mimeData, DecodeOptions decodeOptions,
                                           QMap<QString, QString> *metaData)
{
    QList<QUrl> urls;
    // PreferListedUrls is 0 and cannot be tested as a flag; it is the absence of this one.
    if (decodeOptions.testFlag(PreferLocalUrlsFirst)) {
        urls = mimeData->urls();
        if (urls.isEmpty()) {
            urls = listedUrls(mimeData);
        }
    } else {
        urls = listedUrls(mimeData);
        if (urls.isEmpty()) {
            urls = mimeData->urls();
        }
    }

    if (metaData && mimeData->hasFormat(metaDataFormat())) {
        QByteArray data = mimeData->data(metaDataFormat());
        const qsizetype zero = data.indexOf('\0');
        // Everything from the first zero byte on is ignored; data that begins with one counts as
        // empty.
        if (zero >= 0) {
            data.truncate(zero);
        }
        if (!data.isEmpty()) {
            QString text = QString::fromUtf8(data);
            // Removes the closing separator, which would otherwise yield an extra empty piece:
            // "a$@@$1$@@$" splits into "a" and "1".
            text.chop(Separator.size());
            const QStringList pieces = text.split(Separator);
            // Pieces are taken in pairs; a last key without a value is dropped.
            for (qsizetype i = 0; i + 1 < pieces.size(); i += 2) {
                metaData->insert(pieces.at(i), pieces.at(i + 1));
            }
        }
    }
    return urls;
}

bool ZUrlMimeData::exportUrlsToPortal(QMimeData *mimeData)
{
    Q_UNUSED(mimeData)
    return false;
}
