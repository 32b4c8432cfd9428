#ifndef ZPLUGINMETADATA_P_H
#define ZPLUGINMETADATA_P_H

//
//  This header is not part of the API. It is shared by the metadata, the
//  plug-in discovery and the factory of this subsystem.
//

#include "zpluginmetadata.h"

#include <QtCore/qshareddata.h>

#include <optional>

class QPluginLoader;

/** The shared record of a ZPluginMetaData. Only the cache stamp changes, before the record is shared. */
class ZPluginMetaDataPrivate : public QSharedData
{
public:
    /** The whole document; rootObject is its "ZPlugin" object, cached here. */
    QJsonObject rawData;
    QJsonObject rootObject;
    /** The path exactly as the caller gave it to the file-name constructor; empty otherwise. */
    QString requestedPath;
    QString fileName;
    ZPluginMetaData::ZPluginMetaDataOptions options;
    /** Set only for plug-ins compiled into the application. */
    std::optional<QStaticPlugin> staticPlugin;
    QString pluginId;
    /** When the metadata cache read this record, in ms since the epoch; 0 when it did not. */
    qint64 cacheStamp = 0;

    /** Sets the document and its "ZPlugin" object. */
    void setRawData(const QJsonObject &document);

    /**
     * Points @p loader at the plug-in @p name: an absolute path as it is, a
     * relative name in the application's directory, else through Qt's
     * library paths.
     */
    static void pointLoaderAt(QPluginLoader &loader, const QString &name);
    /** The "MetaData" object of @p qtMetaData, the JSON that Qt keeps for a plug-in. */
    static QJsonObject documentOf(const QJsonObject &qtMetaData);

    static const ZPluginMetaDataPrivate *get(const ZPluginMetaData &metaData) { return metaData.d.constData(); }
    /** Stamps a record that is not shared yet (so this does not copy it). */
    static void setCacheStamp(ZPluginMetaData &metaData, qint64 stamp) { metaData.d->cacheStamp = stamp; }
};

#endif
