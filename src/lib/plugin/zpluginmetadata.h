#ifndef ZPLUGINMETADATA_H
#define ZPLUGINMETADATA_H

#include <zw6commons_export.h>

#include <ZAboutPerson>

#include <QtCore/qjsonobject.h>
#include <QtCore/qlist.h>
#include <QtCore/qmetatype.h>
#include <QtCore/qobjectdefs.h>
#include <QtCore/qplugin.h>
#include <QtCore/qshareddata.h>
#include <QtCore/qstring.h>
#include <QtCore/qstringlist.h>

#include <functional>

class QDebug;
class QPluginLoader;
class ZPluginMetaDataPrivate;

/**
 * The description of one plug-in, read without loading the plug-in's code:
 * where it lives (fileName()), what it is called (pluginId()) and the JSON
 * document it carries (rawData()).
 *
 * A plug-in library carries its document as the "MetaData" object of its Qt
 * plug-in metadata (Q_PLUGIN_METADATA). The standard properties live in the
 * "ZPlugin" object inside it; every other top-level key belongs to the host
 * application and is read with value(). A document can also come from a
 * stand-alone JSON file (fromJsonFile()) or from an object in memory.
 *
 * Malformed documents never fail: each accessor returns its documented
 * fallback, logging a warning in the category "zw.commons" where the type is
 * plainly wrong. The class is implicitly shared and immutable, so copies may
 * be read from several threads.
 */
class ZW6COMMONS_EXPORT ZPluginMetaData
{
    Q_GADGET
    Q_PROPERTY(bool isValid READ isValid CONSTANT)
    Q_PROPERTY(bool isHidden READ isHidden CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(QJsonObject rawData READ rawData CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> authors READ authors CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> translators READ translators CONSTANT)
    Q_PROPERTY(QList<ZAboutPerson> otherContributors READ otherContributors CONSTANT)
    Q_PROPERTY(QString category READ category CONSTANT)
    Q_PROPERTY(QString iconName READ iconName CONSTANT)
    Q_PROPERTY(QString license READ license CONSTANT)
    Q_PROPERTY(QString licenseText READ licenseText CONSTANT)
    Q_PROPERTY(QString copyrightText READ copyrightText CONSTANT)
    Q_PROPERTY(QString pluginId READ pluginId CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(QString website READ website CONSTANT)
    Q_PROPERTY(QString bugReportUrl READ bugReportUrl CONSTANT)
    Q_PROPERTY(QStringList mimeTypes READ mimeTypes CONSTANT)
    Q_PROPERTY(QStringList formFactors READ formFactors CONSTANT)
    Q_PROPERTY(bool isEnabledByDefault READ isEnabledByDefault CONSTANT)

public:
    /** How plug-in files are read and searched. */
    enum ZPluginMetaDataOption {
        /** A plug-in without a metadata document is still valid (its id is its file's base name). */
        AllowEmptyMetaData = 1,
        /** findPlugins() may answer from the process-wide metadata cache for files that did not change. */
        CacheMetaData = 2,
    };
    /** A combination of ZPluginMetaDataOption values. */
    Q_DECLARE_FLAGS(ZPluginMetaDataOptions, ZPluginMetaDataOption)
    Q_FLAG(ZPluginMetaDataOptions)

    /** Invalid metadata: no document, no file name, no id. */
    ZPluginMetaData();
    /**
     * Reads the metadata of the plug-in library @p pluginFile without loading
     * its code. An absolute path is used as it is; a relative name is first
     * looked for in the application's directory, then in Qt's library paths.
     * The id is the file's complete base name (/p/libfoo.so gives libfoo); an
     * "Id" in the document is ignored, with a message. A file that is not
     * found or carries no metadata gives an object whose rawData() is empty.
     */
    explicit ZPluginMetaData(const QString &pluginFile, ZPluginMetaDataOptions options = {});
    /** Takes the metadata of the plug-in that @p loader points to; the id is its file's complete base name. */
    explicit ZPluginMetaData(const QPluginLoader &loader, ZPluginMetaDataOptions options = {});
    /**
     * Metadata from the document @p metaData held in memory. @p fileName says
     * where the plug-in lives and is not read. The id is the "Id" of the
     * "ZPlugin" object if that is a non-empty string, else the complete base
     * name of @p fileName.
     */
    ZPluginMetaData(const QJsonObject &metaData, const QString &fileName);
    /** Shares the record of @p other. */
    ZPluginMetaData(const ZPluginMetaData &other);
    /** Takes over the record of @p other, which can then only be assigned to or destroyed. */
    ZPluginMetaData(ZPluginMetaData &&other) noexcept;
    /** Shares the record of @p other. */
    ZPluginMetaData &operator=(const ZPluginMetaData &other);
    /** Takes over the record of @p other, which receives this object's record in exchange. */
    ZPluginMetaData &operator=(ZPluginMetaData &&other) noexcept
    {
        swap(other);
        return *this;
    }
    /** Drops this copy's share of the record; the last copy frees it. */
    ~ZPluginMetaData();

    /** Exchanges the records of this object and @p other; never fails. */
    void swap(ZPluginMetaData &other) noexcept { d.swap(other.d); }

    /**
     * Reads the stand-alone JSON file @p file; the file name of the result is
     * the file's absolute path, so /x/foo.json without an "Id" gets the id
     * foo. A file that cannot be opened or parsed gives invalid metadata and
     * a warning.
     */
    static ZPluginMetaData fromJsonFile(const QString &file);

    /**
     * All valid plug-ins of the plug-in directory @p directory (such as
     * "zw6/parts") that @p filter accepts (an empty filter accepts all).
     *
     * Static plug-ins registered for the directory with
     * zRegisterStaticPluginFunction() come first, in ascending id order. Then
     * come the plug-in files in Qt's library paths, folder by folder: files
     * named "libplugins_" + the directory with '/' turned into '_' + '_' +
     * name, lying in the folder itself, then the libraries in the folder's
     * sub-folder named after the directory (zw6/parts/foo.so). Of several
     * files with the same id only the first is listed; a file the filter
     * rejects does not hide a later one.
     *
     * With CacheMetaData a process-wide cache answers for files whose
     * modification time is not newer than when they were last read. Not
     * thread-safe: searches and registrations must not run concurrently.
     */
    static QList<ZPluginMetaData> findPlugins(const QString &directory,
                                              std::function<bool(const ZPluginMetaData &)> filter = {},
                                              ZPluginMetaDataOptions options = {});
    /**
     * The plug-in @p pluginId of the plug-in directory @p directory: the
     * library @p directory/@p pluginId or "libplugins_" + directory + '_' +
     * @p pluginId in the application's directory or Qt's library paths, else
     * the static plug-in registered under that id. Finding a library loads
     * its code. Returns invalid metadata when there is none, and for an id
     * that is not a plain name (one holding "/" or "..").
     */
    static ZPluginMetaData findPluginById(const QString &directory, const QString &pluginId,
                                          ZPluginMetaDataOptions options = {});

    /** Whether the metadata has an id and a document (or was read with AllowEmptyMetaData). */
    bool isValid() const;
    /** Whether the plug-in is compiled into the application (see zRegisterStaticPluginFunction()). */
    bool isStaticPlugin() const;
    /** Whether "Hidden" is the JSON value true; anything else is false. */
    bool isHidden() const;

    /** Where the plug-in lives: an absolute path for files, directory + "/" + id for static plug-ins. */
    QString fileName() const;
    /** The whole metadata document. */
    QJsonObject rawData() const;
    /** The plug-in id. */
    QString pluginId() const;

    /** The translated "Name", or an empty string. */
    QString name() const;
    /** The translated "Description", or an empty string. */
    QString description() const;
    /** The translated "Copyright", or an empty string. */
    QString copyrightText() const;
    /**
     * The "Authors": one person object or an array of them. Elements that are
     * not objects are skipped; persons without a name are dropped with a
     * warning.
     */
    QList<ZAboutPerson> authors() const;
    /** The "Translators", read like authors(). */
    QList<ZAboutPerson> translators() const;
    /** The "OtherContributors", read like authors(). */
    QList<ZAboutPerson> otherContributors() const;
    /** The "Category" string, or an empty string for any other type. */
    QString category() const;
    /** The "Icon" string, or an empty string. */
    QString iconName() const;
    /** The "License" keyword, or an empty string. */
    QString license() const;
    /** The text of the licence that license() names (see ZAboutLicense::byKeyword()). */
    QString licenseText() const;
    /** The "Version" string, or an empty string. */
    QString version() const;
    /** The "Website" string, or an empty string. */
    QString website() const;
    /** The "BugReportUrl" string, or an empty string. */
    QString bugReportUrl() const;
    /** The "MimeTypes": an array gives its elements as strings, a string a one-element list. */
    QStringList mimeTypes() const;
    /** The "FormFactors", read like mimeTypes(). */
    QStringList formFactors() const;
    /**
     * Whether "EnabledByDefault" is true. A string is tolerated with a warning
     * and counts as true when it is exactly "true"; any other type is false.
     */
    bool isEnabledByDefault() const;
    /**
     * Whether @p mimeType is one of mimeTypes(), or a type that Qt's MIME
     * database knows and that inherits one of them.
     */
    bool supportsMimeType(const QString &mimeType) const;

    /**
     * The top-level string @p key of the document. An array gives its
     * elements joined with ',' and a bool "true" or "false", each with a
     * warning; anything else gives @p defaultValue.
     */
    QString value(const QString &key, const QString &defaultValue = QString()) const;
    /** value() with a UTF-8 string literal as default, so that value(key, "text") reads a string. */
    QString value(const QString &key, const char *defaultValue) const;
    /** The top-level bool @p key; a string counts as true when it is exactly "true"; else @p defaultValue. */
    bool value(const QString &key, bool defaultValue) const;
    /**
     * The top-level int @p key. A number gives its value when it is a whole
     * number in the int range and 0 otherwise; a base-10 string is converted,
     * one that does not convert gives @p defaultValue with a warning; any
     * other type gives @p defaultValue.
     */
    int value(const QString &key, int defaultValue) const;
    /**
     * The top-level string list @p key. An array gives its elements as
     * strings; a single non-empty scalar gives a one-element list; missing,
     * null, empty values and objects (with a warning) give @p defaultValue.
     */
    QStringList value(const QString &key, const QStringList &defaultValue) const;

    /** Equal when the file names and the documents are equal; ids and options are not compared. */
    bool operator==(const ZPluginMetaData &other) const;
    /** Not operator==(). */
    bool operator!=(const ZPluginMetaData &other) const { return !(*this == other); }

private:
    ZPluginMetaData(const QString &directory, const QString &pluginId, const QStaticPlugin &plugin,
                    ZPluginMetaDataOptions options);

    QList<ZAboutPerson> persons(const QString &key) const;

    friend class ZPluginMetaDataPrivate;
    QSharedDataPointer<ZPluginMetaDataPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ZPluginMetaData::ZPluginMetaDataOptions)
Q_DECLARE_SHARED(ZPluginMetaData)

/**
 * Prints ZPluginMetaData(pluginId:"id", fileName: "file"); the stream's
 * spacing and quoting are restored afterwards.
 */
ZW6COMMONS_EXPORT QDebug operator<<(QDebug debug, const ZPluginMetaData &metaData);

/**
 * Registers @p plugin, compiled into the application, as the plug-in
 * @p pluginId of the plug-in directory @p directory; a registration with the
 * same directory and id is replaced. @p plugin is usually the result of the
 * qt_static_plugin_<ClassName>() function that moc generates for a class
 * with Q_PLUGIN_METADATA built with QT_STATICPLUGIN. Registrations are
 * never removed and must be made before searches start (no locking).
 */
ZW6COMMONS_EXPORT void zRegisterStaticPluginFunction(const QString &pluginId, const QString &directory,
                                                     QStaticPlugin plugin);

Q_DECLARE_METATYPE(ZPluginMetaData)

#endif
