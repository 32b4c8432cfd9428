// The QML module org.zavo.commons as installed into a prefix: a real QML
// engine finds it through QML_IMPORT_PATH (set by CTest) and its documents
// are compared with what the library and the system say.

#include <ZAboutData>
#include <ZFormat>

#include <QtCore/qdatetime.h>
#include <QtCore/qdir.h>
#include <QtCore/qfile.h>
#include <QtCore/qjsonarray.h>
#include <QtCore/qjsonobject.h>
#include <QtCore/qpluginloader.h>
#include <QtCore/qprocess.h>
#include <QtCore/qregularexpression.h>
#include <QtCore/qscopeguard.h>
#include <QtCore/qstandardpaths.h>
#include <QtCore/qtemporarydir.h>
#include <QtQml/qjsvalue.h>
#include <QtQml/qqml.h>
#include <QtQml/qqmlcomponent.h>
#include <QtQml/qqmlengine.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The folders repeat the module's URI with slashes for dots, which is where a QML engine looks
// below an import path.
QString moduleDir()
{
    return QStringLiteral(ZW6_INSTALLED_QML_DIR "/org/zavo/commons");
}

// This is the plug-in name from the qmldir file with the platform's "lib" and ".so" around it; the
// two have to change together.
QString pluginFile()
{
    return u"libqml_org_zavo_commons_zcommonsplugin.so"_s;
}

// A file that cannot be opened gives the same empty result as an empty file. Resource paths
// starting with ":/" work too.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The output of a system tool, without the final newline; empty on failure.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started, runs longer than 30 seconds, crashes or exits with an
    // error gives an empty string, so callers have one case to check.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// Creates the root object of a document, failing the test with the engine's
// errors when it cannot be created.
std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &body)
{
    const QByteArray document = "import QtQml\nimport org.zavo.commons\n" + body;
    QQmlComponent component(&engine);
    // The URL names no existing file. It appears in error messages and serves as the base for
    // relative URLs.
    component.setData(document, QUrl(u"file:///zcommonsplugintest.qml"_s));
    // The caller owns the object and must destroy it before the engine, which holds when the
    // engine is declared first. The result is null after an error, so callers check it before use.
    std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning().noquote() << component.errorString() << "in" << document;
    return object;
}

// Records the picture's URL each time a user object notifies it.
class FaceIconRecorder : public QObject
{
    Q_OBJECT

public:
    // One entry for each notification, in order and with repeats, so that the number of signals
    // can be checked as well as the values.
    QList<QUrl> urls;

public Q_SLOTS:
    // Reads the property while the signal is being delivered, which catches a value that lasts
    // only until the next signal. sender() is valid only in a slot called through a connection.
    void record() { urls.append(sender()->property("faceIconUrl").toUrl()); }
};

// The path a library mapped into this process was loaded from.
QString mappedPath(const QString &fileName)
{
    // The kernel lists one mapping per line with the path at the end, so the path starts at the
    // first slash.
    const QList<QByteArray> lines = readAll(u"/proc/self/maps"_s).split('\n');
    for (const QByteArray &line : lines) {
        // Mappings without a file, such as the heap, have no slash and are passed over.
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        // Compares the file name alone, because the folder is what the caller wants to find out. A
        // library has several mappings; the first is enough.
        if (QFileInfo(path).fileName() == fileName)
            return path;
    }
    // Empty when no such library is mapped.
    return QString();
}

// Runs the test function @p function of this program in a child with user
// and mount namespaces of its own, after the shell commands @p setup (which
// see @p argument as $1), with the environment variable @p variable set to
// @p argument; fails unless the child's test passed.
void runInNamespace(const QString &setup, const QString &argument, const char *function, const QString &variable)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable does two things: it tells the child's test that it runs inside the namespace,
    // and it passes on the path to work with.
    environment.insert(variable, argument);
    // Under the leak checker: a rare leak inside Qt's thread pool at exit
    // is not the child's to report (see the file).
    const QString leakOptions = environment.value(u"LSAN_OPTIONS"_s);
    // LSAN_OPTIONS separates its entries by colons, so options already set are kept: "a=1" becomes
    // "a=1:suppressions=" and the file.
    environment.insert(u"LSAN_OPTIONS"_s, (leakOptions.isEmpty() ? QString() : leakOptions + u':')
                                              + u"suppressions="_s
                                              + QStringLiteral(ZW6_NAMESPACE_CHILD_SUPPRESSIONS));
    process.setProcessEnvironment(environment);
    // Both streams go into one, so that a failure message shows all that the child wrote.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The word after the script becomes $0, so $1 is the argument, $2 this test program and $3 the
    // function to run. Option -r maps the user to root, which mounting requires, and -m keeps the
    // mounts out of the parent's sight. With exec the exit code is that of the test program, and
    // with && a failed setup ends in an error.
    process.start(u"unshare"_s,
                  { u"-rm"_s, u"sh"_s, u"-c"_s, setup + u" && exec \"$2\" \"$3\""_s, u"sh"_s, argument,
                    QCoreApplication::applicationFilePath(), QString::fromLatin1(function) });
    // Well above the 20 seconds that the functions in the child wait for a signal.
    QVERIFY(process.waitForFinished(90000));
    const QByteArray output = process.readAll();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output.constData());
    // A skipped test also ends with exit code 0, so the PASS line is needed to know that the
    // function really ran.
    QVERIFY2(output.contains(QByteArray("PASS   : ZCommonsPluginTest::" + QByteArray(function) + "()")), output.constData());
}
// A fresh temporary directory as HOME while the object lives.
class TemporaryHome
{
public:
    // The old value is stored while the members are initialised, before the body overwrites the
    // variable.
    TemporaryHome()
        : m_saved(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }
    // The body runs before the members are destroyed, so HOME is set back before its temporary
    // directory is deleted.
    ~TemporaryHome() { qputenv("HOME", m_saved); }
    // A copy would set HOME back a second time, possibly while the original is still in use.
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    // To be checked first: if the directory could not be made, HOME does not point to a usable
    // folder.
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};

// Whether the account of @p user has an AccountsService picture, which the
// QML user object offers instead of ~/.face.icon.
bool hasAccountsServicePicture(const QObject *user)
{
    // The picture is a file named after the login. Tests that plant a ~/.face.icon skip themselves
    // when it exists, as their file would not be used.
    return QFileInfo::exists(u"/var/lib/AccountsService/icons/"_s + user->property("loginName").toString());
}
} // namespace

// The expected texts come mostly from calling the library directly, so the tests hold in the
// locale they happen to run in. The two functions ending in InNamespace skip themselves in a
// normal run; they do their work in a child process started by accountsServiceIconNotifies and
// passwdChangeReloadsUser.
class ZCommonsPluginTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void moduleDefinition();
    void loadsFromPrefix();
    void typeDescription();
    void formats_data();
    void formats();
    void formatsRefuseOutOfRange_data();
    void formatsRefuseOutOfRange();
    void byteSizeFollowsUserSettings();
    void formatTypesInBinding();
    void userAgreesWithSystem();
    void faceIconNotifiesTwice();
    void faceIconOnlyRegularFile_data();
    void faceIconOnlyRegularFile();
    void accountsServiceIconNotifies();
    void accountsServiceIconInNamespace();
    void passwdChangeReloadsUser();
    void passwdChangeInNamespace();
    void aboutDataCopiedOncePerEngine();
    void osPrettyName_data();
    void osPrettyName();
    void cataloguesInPureQmlApplication_data();
    void cataloguesInPureQmlApplication();
};

void ZCommonsPluginTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A failure here stops the whole run, which is clearer than an import error in one test after
    // another.
    QVERIFY2(QFileInfo::exists(moduleDir() + u'/' + pluginFile()), qPrintable(moduleDir()));
    // The path has to be exactly the installed one, or an engine could take the module from
    // somewhere else.
    QCOMPARE(qEnvironmentVariable("QML_IMPORT_PATH"), QStringLiteral(ZW6_INSTALLED_QML_DIR));
}

void ZCommonsPluginTest::moduleDefinition()
{
    // Compared as a whole, including the order of the lines and the empty last one, so a change to
    // the module's build definition has to be repeated here.
    const QByteArray expected = "module org.zavo.commons\n"
                                "linktarget zcommonsplugin\n"
                                "optional plugin qml_org_zavo_commons_zcommonsplugin\n"
                                "classname ZCommonsPlugin\n"
                                "typeinfo zcommonsplugin.qmltypes\n"
                                "prefer :/qt/qml/org/zavo/commons/\n"
                                "\n";
    QCOMPARE(readAll(moduleDir() + u"/qmldir"_s), expected);
}

void ZCommonsPluginTest::loadsFromPrefix()
{
    QQmlEngine engine;
    const auto object = create(engine, "QtObject { property string text: Format.formatByteSize(2048) }");
    QVERIFY(object);
    // The expected text is computed by the library in this process, so it does not depend on the
    // locale.
    QCOMPARE(object->property("text").toString(), ZFormat().formatByteSize(2048));

    // The engine took the plug-in from the prefix, not from the build tree.
    QCOMPARE(QFileInfo(mappedPath(pluginFile())).canonicalFilePath(),
             QFileInfo(moduleDir() + u'/' + pluginFile()).canonicalFilePath());
    // The plug-in carries the same module definition in its resources.
    QCOMPARE(readAll(u":/qt/qml/org/zavo/commons/qmldir"_s), readAll(moduleDir() + u"/qmldir"_s));

    // metaData() reads the metadata from the file without creating the plug-in's root object.
    QPluginLoader loader(moduleDir() + u'/' + pluginFile());
    const QJsonObject metaData = loader.metaData();
    QCOMPARE(metaData.value("IID"_L1).toString(), u"org.qt-project.Qt.QQmlExtensionInterface"_s);
    QCOMPARE(metaData.value("className"_L1).toString(), u"ZCommonsPlugin"_s);
    QCOMPARE(metaData.value("uri"_L1).toArray(), QJsonArray({ u"org.zavo.commons"_s }));
}

void ZCommonsPluginTest::typeDescription()
{
    QQmlEngine engine;
    // The import registers the module's types. Without it the qmlTypeId() calls below would find
    // nothing.
    QVERIFY(create(engine, "QtObject {}"));

    // Every component of the description that is exported, with whether it is
    // a singleton there.
    const QString description = QString::fromUtf8(readAll(moduleDir() + u"/zcommonsplugin.qmltypes"_s));
    // readAll() gives an empty text for a missing file, which would otherwise show up as a
    // puzzling empty map.
    QVERIFY(!description.isEmpty());
    QMap<QString, bool> described;
    // Splitting at the opening words puts one component into each piece. The text before the first
    // one does not match the pattern and drops out.
    const QStringList components = description.split(u"Component {"_s);
    // Matches an export list whose sole entry is a name in version 1.0, and captures the name
    // without the module.
    static const QRegularExpression exports(uR"(exports: \["org\.zavo\.commons/(\w+) 1\.0"\])"_s);
    for (const QString &component : components) {
        const QRegularExpressionMatch match = exports.match(component);
        if (match.hasMatch())
            described.insert(match.captured(1), component.contains(u"isSingleton: true"_s));
    }
    // The map is compared as a whole, so an additional exported type fails the test as well as a
    // missing one.
    const QMap<QString, bool> expected{
        { u"Format"_s, true }, { u"FormatTypes"_s, false }, { u"ZUser"_s, false }, { u"AboutData"_s, true }
    };
    QCOMPARE(described, expected);

    // ... and the registrations agree.
    const char *uri = "org.zavo.commons";
    // qmlTypeId() returns -1 for an unknown name, hence the check for 0 or more.
    const int format = qmlTypeId(uri, 1, 0, "Format");
    QVERIFY(format >= 0);
    QObject *formats = engine.singletonInstance<QObject *>(format);
    QVERIFY(formats);
    // Asking the same engine again gives the same object, while the second engine below gets one
    // of its own.
    QCOMPARE(engine.singletonInstance<QObject *>(format), formats);
    QCOMPARE(formats->metaObject()->className(), "Formats");
    QQmlEngine otherEngine;
    QObject *otherFormats = otherEngine.singletonInstance<QObject *>(format);
    QVERIFY(otherFormats);
    QVERIFY(otherFormats != formats);
    const int about = qmlTypeId(uri, 1, 0, "AboutData");
    QVERIFY(about >= 0);
    // This singleton is a JavaScript value rather than a QObject, so it is fetched with a
    // different type.
    QVERIFY(engine.singletonInstance<QJSValue>(about).isObject());
    QVERIFY(qmlTypeId(uri, 1, 0, "FormatTypes") >= 0);
    const int user = qmlTypeId(uri, 1, 0, "ZUser");
    QVERIFY(user >= 0);
    // ZUser is an ordinary type that documents create themselves, so there is no singleton to
    // return.
    QVERIFY(!engine.singletonInstance<QObject *>(user));
    // The name must not be visible to documents, so -1 is the expected answer here.
    QCOMPARE(qmlTypeId(uri, 1, 0, "ZUserProxy"), -1);
}

void ZCommonsPluginTest::formats_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QString>("expected");

    // Produces the expected texts in the same process and locale in which the expressions are
    // evaluated.
    const ZFormat f;
    // The QML call gives no precision and must come out like the C++ call with one decimal.
    QTest::newRow("byte size, one decimal") << "Format.formatByteSize(1536)"_ba << f.formatByteSize(1536, 1);
    QTest::newRow("byte size, precision") << "Format.formatByteSize(123456789, 3)"_ba << f.formatByteSize(123456789, 3);
    QTest::newRow("byte size, bytes") << "Format.formatByteSize(999)"_ba << f.formatByteSize(999);
    QTest::newRow("duration") << "Format.formatDuration(3723456)"_ba << f.formatDuration(3723456);
    QTest::newRow("duration, options")
        << "Format.formatDuration(3723456, FormatTypes.InitialDuration | FormatTypes.ShowMilliseconds)"_ba
        << f.formatDuration(3723456, ZFormat::InitialDuration | ZFormat::ShowMilliseconds);
    // A plain number is accepted in place of the enumeration, and 8 must act like FoldHours.
    QTest::newRow("duration, integer options")
        << "Format.formatDuration(3723456, 8)"_ba << f.formatDuration(3723456, ZFormat::FoldHours);
    QTest::newRow("decimal duration") << "Format.formatDecimalDuration(5400000)"_ba << f.formatDecimalDuration(5400000);
    QTest::newRow("decimal duration, places")
        << "Format.formatDecimalDuration(5400000, 1)"_ba << f.formatDecimalDuration(5400000, 1);
    QTest::newRow("spelled-out duration")
        << "Format.formatSpelloutDuration(3720000)"_ba << f.formatSpelloutDuration(3720000);
    // JavaScript counts months from 0 and QDate from 1, so month 0 here and month 1 there are both
    // January.
    QTest::newRow("relative date, long") << "Format.formatRelativeDate(new Date(2020, 0, 15), Locale.LongFormat)"_ba
                                         << f.formatRelativeDate(QDate(2020, 1, 15), QLocale::LongFormat);
    // The Date constructor carries over: on the first of a month the day becomes 0, which is the
    // last day of the month before.
    QTest::newRow("relative date, yesterday")
        << "Format.formatRelativeDate(new Date(new Date().getFullYear(), new Date().getMonth(), new Date().getDate() - 1), Locale.ShortFormat)"_ba
        << f.formatRelativeDate(QDate::currentDate().addDays(-1), QLocale::ShortFormat);
    QTest::newRow("relative date-time, short")
        << "Format.formatRelativeDateTime(new Date(2020, 0, 15, 10, 30), Locale.ShortFormat)"_ba
        << f.formatRelativeDateTime(QDateTime(QDate(2020, 1, 15), QTime(10, 30)), QLocale::ShortFormat);
    QTest::newRow("relative date-time, now")
        << "Format.formatRelativeDateTime(new Date(), Locale.LongFormat)"_ba
        << f.formatRelativeDateTime(QDateTime::currentDateTime(), QLocale::LongFormat);
    QTest::newRow("relative date, narrow") << "Format.formatRelativeDate(new Date(2020, 0, 15), Locale.NarrowFormat)"_ba
                                           << f.formatRelativeDate(QDate(2020, 1, 15), QLocale::NarrowFormat);
    // Milliseconds arrive as a floating-point number and are rounded to the nearest whole one:
    // 1999.4 gives 1999, and 1999.5 in the next row gives 2000.
    QTest::newRow("duration, fraction rounded down")
        << "Format.formatDuration(1999.4, FormatTypes.ShowMilliseconds)"_ba
        << f.formatDuration(1999, ZFormat::ShowMilliseconds);
    QTest::newRow("duration, fraction rounded up")
        << "Format.formatDuration(1999.5, FormatTypes.ShowMilliseconds)"_ba
        << f.formatDuration(2000, ZFormat::ShowMilliseconds);
    // The largest number below 2^64.
    QTest::newRow("spelled-out duration, largest")
        << "Format.formatSpelloutDuration(18446744073709549568)"_ba << f.formatSpelloutDuration(18446744073709549568u);
}

// Values that no format call can take give an empty text and a warning,
// never a text made from a wrapped number or an undefined enumeration value.
void ZCommonsPluginTest::formatsRefuseOutOfRange_data()
{
    // There is no column for the result, because the same empty text is expected in all rows.
    QTest::addColumn<QByteArray>("expression");

    QTest::newRow("duration, NaN") << "Format.formatDuration(NaN)"_ba;
    QTest::newRow("duration, negative") << "Format.formatDuration(-1)"_ba;
    QTest::newRow("duration, infinite") << "Format.formatDuration(Infinity, FormatTypes.FoldHours)"_ba;
    // Just below 2^64 doubles are 2048 apart, so 18446744073709549568 is the last one that fits
    // into 64 bits and 2^64 the first that does not.
    QTest::newRow("duration, 2^64") << "Format.formatDuration(Math.pow(2, 64))"_ba;
    QTest::newRow("duration, unknown option") << "Format.formatDuration(1000, 1000)"_ba;
    QTest::newRow("duration, negative options") << "Format.formatDuration(1000, -1)"_ba;
    QTest::newRow("decimal duration, NaN") << "Format.formatDecimalDuration(NaN, 1)"_ba;
    // Refused for its sign, although it is less than a millisecond away from zero.
    QTest::newRow("decimal duration, negative") << "Format.formatDecimalDuration(-0.5)"_ba;
    QTest::newRow("spelled-out duration, NaN") << "Format.formatSpelloutDuration(NaN)"_ba;
    QTest::newRow("spelled-out duration, minus infinity") << "Format.formatSpelloutDuration(-Infinity)"_ba;
    QTest::newRow("relative date, format 1000") << "Format.formatRelativeDate(new Date(), 1000)"_ba;
    QTest::newRow("relative date, format -1") << "Format.formatRelativeDate(new Date(), -1)"_ba;
    // QLocale's formats are numbered 0 to 2, so 3 is the first value without a meaning.
    QTest::newRow("relative date-time, format 3") << "Format.formatRelativeDateTime(new Date(), 3)"_ba;
}

void ZCommonsPluginTest::formatsRefuseOutOfRange()
{
    QFETCH(QByteArray, expression);

    QQmlEngine engine;
    // Set up before the document is created, because the binding is evaluated during creation. If
    // the warning does not come, the test fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u" out of range "_s));
    const auto object = create(engine, "QtObject { property var result: " + expression + " }");
    QVERIFY(object);
    const QVariant result = object->property("result");
    // The type is checked first, since an undefined result would turn into an empty string as
    // well.
    QCOMPARE(result.metaType(), QMetaType::fromType<QString>());
    QCOMPARE(result.toString(), QString());
}

// Evaluates the row's expression in a binding and compares it with the text that the C++ call
// gave.
void ZCommonsPluginTest::formats()
{
    QFETCH(QByteArray, expression);
    QFETCH(QString, expected);

    QQmlEngine engine;
    const auto object = create(engine, "QtObject { property var result: " + expression + " }");
    QVERIFY(object);
    const QVariant result = object->property("result");
    // Ensures that the call itself returned a string; toString() would convert a number without
    // complaint.
    QCOMPARE(result.metaType(), QMetaType::fromType<QString>());
    QCOMPARE(result.toString(), expected);
}

// The one-argument byte size takes the unit dialect from the user's settings
// and one decimal, in the default locale of the moment the engine first
// asks for "Format".
void ZCommonsPluginTest::byteSizeFollowsUserSettings()
{
    // The settings file written below goes into this directory and disappears with it.
    const TemporaryHome home;
    QVERIFY(home.isValid());
    const QLocale savedLocale;
    // A failed check returns from the function at once. The guard sets the default locale back in
    // that case too, so later tests are not run in German.
    const auto restore = qScopeGuard([&savedLocale] {
        QLocale::setDefault(savedLocale);
    });
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // Makes sure that the settings path follows the changed HOME before anything is written, so
    // the user's own file is not overwritten.
    QVERIFY(config.startsWith(home.path()));
    QVERIFY(QDir().mkpath(config));
    QFile globals(config + u"/zavoglobals"_s);
    QVERIFY(globals.open(QIODevice::WriteOnly));
    QVERIFY(globals.write("[Locale]\nBinaryUnitDialect=2\n") > 0);
    // Closing writes out the buffered text, which has to be on disk before the library reads it.
    globals.close();
    // Must be set before the engine first asks for Format, because the locale is taken at that
    // moment.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    QQmlEngine engine;
    const auto object = create(engine, "QtObject { property string text: Format.formatByteSize(1536) }");
    QVERIFY(object);
    // The comma comes from the German locale. Dividing 1536 by 1000 or by 1024 gives 1.5 to one
    // decimal in both cases, so it is the unit's name that shows the effect of the setting.
    QCOMPARE(object->property("text").toString(), u"1,5 kB"_s);
}

// Checks that the enumeration values can be stored in an int property, passed on through a second
// binding, and keep the numbers they have in C++.
void ZCommonsPluginTest::formatTypesInBinding()
{
    QQmlEngine engine;
    const auto object
        = create(engine,
                 "QtObject {\n"
                 "    property bool initial: true\n"
                 "    property int options: initial ? FormatTypes.InitialDuration : FormatTypes.HideSeconds\n"
                 "    property string text: Format.formatDuration(3723456, options)\n"
                 "    property var values: [FormatTypes.DefaultDuration, FormatTypes.InitialDuration,\n"
                 "        FormatTypes.ShowMilliseconds, FormatTypes.HideSeconds, FormatTypes.FoldHours]\n"
                 "}");
    QVERIFY(object);
    const ZFormat f;
    QCOMPARE(object->property("options").toInt(), int(ZFormat::InitialDuration));
    QCOMPARE(object->property("text").toString(), f.formatDuration(3723456, ZFormat::InitialDuration));

    // Changing the one property makes the engine evaluate options again and then text, before
    // setProperty() returns.
    object->setProperty("initial", false);
    QCOMPARE(object->property("options").toInt(), int(ZFormat::HideSeconds));
    QCOMPARE(object->property("text").toString(), f.formatDuration(3723456, ZFormat::HideSeconds));

    const QVariantList expected{ int(ZFormat::DefaultDuration), int(ZFormat::InitialDuration),
                                 int(ZFormat::ShowMilliseconds), int(ZFormat::HideSeconds), int(ZFormat::FoldHours) };
    // The numbers are converted to int one by one, so that the comparison does not depend on the
    // type in which the script engine hands them over.
    QVariantList values;
    for (const QVariant &value : object->property("values").toList())
        values.append(value.toInt());
    QCOMPARE(values, expected);
}

void ZCommonsPluginTest::userAgreesWithSystem()
{
    // getent asks the system's configured account sources rather than just /etc/passwd. An entry
    // has seven fields, with the login at index 0 and the full name's field at index 4.
    const QStringList account = run(u"getent"_s, { u"passwd"_s, QString::number(geteuid()) }).split(u':');
    // If the tool fails, its output is empty and splitting it gives a single field, so this check
    // covers that case too.
    QVERIFY2(account.size() >= 7, "getent passwd knows no account of the effective user id");
    const QString hostName = run(u"hostname"_s, {});
    if (hostName.isEmpty())
        QSKIP("The hostname command is not available");

    QQmlEngine engine;
    const auto user = create(engine, "ZUser {}");
    QVERIFY(user);
    // The field can hold further details after commas: "Ann Author,Room 1,," gives "Ann Author".
    const QString fullName = account.at(4).section(u',', 0, 0);
    QCOMPARE(user->property("loginName").toString(), account.at(0));
    // An account without a full name is expected to show its login instead.
    QCOMPARE(user->property("fullName").toString(), fullName.isEmpty() ? account.at(0) : fullName);
    QCOMPARE(user->property("host").toString(), hostName);
}

// Follows the picture through its appearance and removal, and expects two notifications for each
// of the two changes.
void ZCommonsPluginTest::faceIconNotifiesTwice()
{
    const TemporaryHome home;
    QVERIFY(home.isValid());

    QQmlEngine engine;
    // The bound property stands for an image element: it follows the URL only through the change
    // signal.
    const auto user = create(engine, "ZUser { property url bound: faceIconUrl }");
    QVERIFY(user);
    if (hasAccountsServicePicture(user.get()))
        QSKIP("The account has an AccountsService picture, which is used instead of ~/.face.icon");
    // The temporary home has no picture yet, so the object starts with an empty URL.
    QCOMPARE(user->property("faceIconUrl").toUrl(), QUrl());

    FaceIconRecorder recorder;
    // Connected by signal name because the object is known here only as a QObject. A wrong name is
    // noticed at run time, hence the check.
    QVERIFY(connect(user.get(), SIGNAL(faceIconUrlChanged()), &recorder, SLOT(record())));

    const QString icon = home.filePath(u".face.icon"_s);
    const QUrl iconUrl = QUrl::fromLocalFile(icon);
    QFile file(icon);
    // Four bytes are enough, as the test is about the file appearing and nothing decodes it.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\x89PNG") == 4);
    file.close();
    // Waits while the event loop runs, so that the file watch can report. Two entries are
    // expected: the emptied URL and then the new one.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.urls.size(), 2, 20000);
    // Empty in between, so that an image bound to the URL loads it again.
    QCOMPARE(recorder.urls, QList<QUrl>({ QUrl(), iconUrl }));
    QCOMPARE(user->property("bound").toUrl(), iconUrl);

    QVERIFY(file.remove());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.urls.size(), 4, 20000);
    // After the removal the URL is emptied as before, and the value that follows is empty too, so
    // both new entries are empty.
    QCOMPARE(recorder.urls.mid(2), QList<QUrl>({ QUrl(), QUrl() }));
    QCOMPARE(user->property("bound").toUrl(), QUrl());
}

void ZCommonsPluginTest::faceIconOnlyRegularFile_data()
{
    // A shell command that makes the entry; the path of the picture reaches it as $1.
    QTest::addColumn<QString>("plant");
    QTest::addColumn<bool>("offered");

    QTest::newRow("FIFO") << u"mkfifo \"$1\""_s << false;
    QTest::newRow("link to /dev/zero") << u"ln -s /dev/zero \"$1\""_s << false;
    QTest::newRow("device node") << u"mknod \"$1\" c 1 5"_s << false;
    QTest::newRow("directory") << u"mkdir \"$1\""_s << false;
    // Links are followed when the kind of file is judged, so this one counts as a regular file.
    QTest::newRow("link to a regular file") << u"echo x > \"$1.png\" && ln -s \"$1.png\" \"$1\""_s << true;
}

// Only a regular file is offered as the picture: an image element would
// read a device or a FIFO for ever.
void ZCommonsPluginTest::faceIconOnlyRegularFile()
{
    QFETCH(QString, plant);
    QFETCH(bool, offered);

    const TemporaryHome home;
    QVERIFY(home.isValid());
    const QString icon = home.filePath(u".face.icon"_s);
    // Planted before the object is created, so this checks the first lookup and not the watch. The
    // second "sh" is the script's $0, which makes the icon path $1.
    QCOMPARE(QProcess::execute(u"sh"_s, { u"-c"_s, plant, u"sh"_s, icon }), 0);

    QQmlEngine engine;
    const auto user = create(engine, "ZUser {}");
    QVERIFY(user);
    if (hasAccountsServicePicture(user.get()))
        QSKIP("The account has an AccountsService picture, which is used instead of ~/.face.icon");
    // For the link, the expected URL is that of ~/.face.icon itself and not of the file it points
    // to.
    QCOMPARE(user->property("faceIconUrl").toUrl(), offered ? QUrl::fromLocalFile(icon) : QUrl());
}

// The system's picture of the account is watched too: the test runs
// accountsServiceIconInNamespace in a child whose mount namespace has an
// empty /var/lib with the AccountsService directory of pictures.
void ZCommonsPluginTest::accountsServiceIconNotifies()
{
    // A trial run with a harmless command: the system may lack unshare or forbid such namespaces,
    // and both give a result other than 0.
    if (QProcess::execute(u"unshare"_s, { u"-rm"_s, u"true"_s }) != 0)
        QSKIP("No user and mount namespaces for an own /var/lib");
    // The empty file system hides the real /var/lib from the child alone, so the test can create a
    // picture there without touching the system's.
    runInNamespace(u"mount -t tmpfs tmpfs /var/lib && mkdir -p \"$1\""_s, u"/var/lib/AccountsService/icons"_s,
                   "accountsServiceIconInNamespace", u"ZW6_QML_ACCOUNTS_ICONS"_s);
}

void ZCommonsPluginTest::accountsServiceIconInNamespace()
{
    // The variable is set by runInNamespace(). Without it the function would try to write into the
    // system's own directory.
    const QString icons = qEnvironmentVariable("ZW6_QML_ACCOUNTS_ICONS");
    if (icons.isEmpty())
        QSKIP("Runs inside the namespace of accountsServiceIconNotifies only");

    QQmlEngine engine;
    const auto user = create(engine, "ZUser {}");
    QVERIFY(user);
    // Asked from the object rather than assumed, because inside the namespace the user is mapped
    // to root and the login differs from the one outside.
    const QString login = user->property("loginName").toString();
    QVERIFY(!login.isEmpty());
    // Connected after creation, so only the change made below is recorded.
    FaceIconRecorder recorder;
    QVERIFY(connect(user.get(), SIGNAL(faceIconUrlChanged()), &recorder, SLOT(record())));

    const QString icon = icons + u'/' + login;
    QFile file(icon);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("\x89PNG") == 4);
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.urls.size(), 2, 20000);
    // Again the emptied URL comes first, this time followed by the picture from the
    // AccountsService directory.
    QCOMPARE(recorder.urls, QList<QUrl>({ QUrl(), QUrl::fromLocalFile(icon) }));
}

// The user is read again when the password database changes: the test runs
// passwdChangeInNamespace in a child whose mount namespace shows a copy of
// /etc/passwd that it may edit.
void ZCommonsPluginTest::passwdChangeReloadsUser()
{
    if (QProcess::execute(u"unshare"_s, { u"-rm"_s, u"true"_s }) != 0)
        QSKIP("No user and mount namespaces for an own /etc/passwd");
    // Has to live until the child has finished, which holds because runInNamespace() waits for it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(u"passwd"_s);
    // The child edits this copy, so the real password file remains unchanged.
    QVERIFY(QFile::copy(u"/etc/passwd"_s, copy));

    runInNamespace(u"mount --bind \"$1\" /etc/passwd"_s, copy, "passwdChangeInNamespace", u"ZW6_QML_PASSWD_COPY"_s);
}

void ZCommonsPluginTest::passwdChangeInNamespace()
{
    // Without the variable there is no copy to edit, and the function must not go on to change the
    // real file.
    const QString copy = qEnvironmentVariable("ZW6_QML_PASSWD_COPY");
    if (copy.isEmpty())
        QSKIP("Runs inside the namespace of passwdChangeReloadsUser only");

    QQmlEngine engine;
    // The name a handler of the signal sees: already the reloaded one.
    const auto user = create(engine, "ZUser { property string nameAtSignal; onNameChanged: nameAtSignal = fullName }");
    QVERIFY(user);
    // Converted to bytes, since the file is read and compared as bytes below.
    const QByteArray login = user->property("loginName").toString().toLocal8Bit();
    QVERIFY(!login.isEmpty());
    // Created before the edit, so that the notification cannot be missed.
    QSignalSpy nameChanged(user.get(), SIGNAL(nameChanged()));

    // The watch tells changes apart by whole seconds of the file's times:
    // wait until the file system stamps a later second (its clock may lag
    // behind the system clock by a tick).
    const qint64 seen = QFileInfo(copy).metadataChangeTime().toSecsSinceEpoch();
    // Lies beside the copy and so on the same file system, which means that both files are stamped
    // by the same clock.
    const QString probe = copy + u".probe"_s;
    // Writes the probe again at each attempt and looks at the second it was given. If the copy was
    // last changed in second 100, a probe stamped 100.9 still counts as 100 and the wait goes on
    // until 101.
    const auto stampsLaterSecond = [&probe, seen] {
        QFile file(probe);
        // flush() hands the byte to the file system before the time is read; without it the probe
        // could still have its older stamp.
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1 && file.flush()
            && QFileInfo(probe).metadataChangeTime().toSecsSinceEpoch() > seen;
    };
    QTRY_VERIFY(stampsLaterSecond());

    // Edited in place, as the bind mount shows this very file.
    QFile file(copy);
    // ReadWrite keeps the same file. A new file put in its place by a rename would not be seen, as
    // the bind mount stays with the old one.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QList<QByteArray> lines = file.readAll().split('\n');
    bool found = false;
    for (QByteArray &line : lines) {
        QList<QByteArray> fields = line.split(':');
        // The size check skips the empty piece after the final newline, and guards the access to
        // field 4.
        if (fields.size() >= 7 && fields.at(0) == login) {
            // The name stands before the first comma, and the empty details after it must not
            // become part of fullName.
            fields[4] = "Changed Name,,,";
            // The loop variable is a reference, so the assignment changes the list that is joined
            // below.
            line = fields.join(':');
            found = true;
        }
    }
    // The account may come from a source other than the file, in which case there would be no line
    // to change.
    QVERIFY(found);
    const QByteArray edited = lines.join('\n');
    // Written over the old content from the start. The resize cuts off what would be left of the
    // old text if the new one is shorter.
    QVERIFY(file.seek(0) && file.write(edited) == edited.size() && file.resize(edited.size()));
    file.close();

    QTRY_VERIFY_WITH_TIMEOUT(nameChanged.count() >= 1, 20000);
    QCOMPARE(user->property("fullName").toString(), u"Changed Name"_s);
    // Set by the handler at the moment of the signal, so a stale value here would mean that the
    // signal came before the reload.
    QCOMPARE(user->property("nameAtSignal").toString(), u"Changed Name"_s);
}

// Changes the application's data between two engines to show that a copy is made when an engine
// first uses AboutData, and kept from then on.
void ZCommonsPluginTest::aboutDataCopiedOncePerEngine()
{
    ZAboutData before(u"zwqmltest"_s, u"QML Test"_s, u"2.5"_s);
    before.setShortDescription(u"Before the engine asked"_s);
    before.addAuthor(u"Ann Author"_s, u"Writing"_s, u"ann@example.org"_s);
    // Has to be set before the first document is created, because that is when the copy is made.
    ZAboutData::setApplicationData(before);

    // The author is read only if there is one, as the third document below finds an empty list.
    const QByteArray document
        = "QtObject {\n"
          "    property string name: AboutData.displayName\n"
          "    property string version: AboutData.version\n"
          "    property string component: AboutData.componentName\n"
          "    property string description: AboutData.shortDescription\n"
          "    property string author: AboutData.authors.length > 0 ? AboutData.authors[0].name : ''\n"
          "}";
    QQmlEngine engine;
    const auto first = create(engine, document);
    QVERIFY(first);
    QCOMPARE(first->property("name").toString(), u"QML Test"_s);
    QCOMPARE(first->property("version").toString(), u"2.5"_s);
    QCOMPARE(first->property("component").toString(), u"zwqmltest"_s);
    QCOMPARE(first->property("description").toString(), u"Before the engine asked"_s);
    QCOMPARE(first->property("author").toString(), u"Ann Author"_s);

    // The new data has another name and version and no authors, so an old copy can be told from a
    // new one.
    ZAboutData::setApplicationData(ZAboutData(u"zwqmlother"_s, u"Changed later"_s, u"9.0"_s));
    // The engine that already has the singleton keeps its copy...
    const auto second = create(engine, document);
    QVERIFY(second);
    QCOMPARE(second->property("name").toString(), u"QML Test"_s);
    QCOMPARE(second->property("version").toString(), u"2.5"_s);
    // ... and a new engine copies the data as it is now.
    QQmlEngine otherEngine;
    const auto third = create(otherEngine, document);
    QVERIFY(third);
    QCOMPARE(third->property("name").toString(), u"Changed later"_s);
    QCOMPARE(third->property("version").toString(), u"9.0"_s);
    // The earlier author must not be carried over into the new engine's copy.
    QCOMPARE(third->property("author").toString(), QString());
}

void ZCommonsPluginTest::osPrettyName_data()
{
    // Each row holds the complete content of an os-release file as bytes, because some rows depend
    // on the encoding.
    QTest::addColumn<QByteArray>("osRelease");
    QTest::addColumn<QString>("expected");

    QTest::newRow("double quotes")
        << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"_ba
        << u"Debian GNU/Linux 12 (bookworm)"_s;
    QTest::newRow("single quotes") << "PRETTY_NAME='Fedora Linux 39 (Workstation)'\n"_ba
                                   << u"Fedora Linux 39 (Workstation)"_s;
    QTest::newRow("no quotes") << "ID=arch\nPRETTY_NAME=Arch\n"_ba << u"Arch"_s;
    // The file itself contains a backslash before each inner quote, and these backslashes must be
    // gone from the result.
    QTest::newRow("escaped quote") << "PRETTY_NAME=\"Say \\\"hi\\\" OS\"\n"_ba << u"Say \"hi\" OS"_s;
    QTest::newRow("no final newline") << "PRETTY_NAME=\"Last Line\""_ba << u"Last Line"_s;
    QTest::newRow("no pretty name") << "NAME=Nothing\nID=nothing\n"_ba << QString();
    QTest::newRow("empty pretty name") << "PRETTY_NAME=\"\"\n"_ba << QString();
    // The key has to match as a whole; a longer key that begins with the same words does not
    // count.
    QTest::newRow("similar key only") << "PRETTY_NAME_EXTRA=\"Not this\"\n"_ba << QString();
    // Read as the library reads os-release files.
    QTest::newRow("later line overrides") << "PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n"_ba << u"Second"_s;
    // The byte e9 followed by a space is not valid UTF-8, so it is expected to be read as Latin-1.
    // The next row gives the same letter as the two bytes c3 a9.
    QTest::newRow("Latin-1 byte") << "PRETTY_NAME=\"Caf\xe9 OS\"\n"_ba << u"Caf\u00e9 OS"_s;
    QTest::newRow("UTF-8") << "PRETTY_NAME=\"Caf\xc3\xa9 OS\"\n"_ba << u"Caf\u00e9 OS"_s;
    QTest::newRow("spaces around the line") << "  PRETTY_NAME=\"Indented\"  \n"_ba << u"Indented"_s;
    // A value whose quote is never closed is dropped rather than taken in part.
    QTest::newRow("broken quoting") << "PRETTY_NAME=\"Open\n"_ba << QString();
    QTest::newRow("the default's own name") << "PRETTY_NAME=Linux\n"_ba << u"Linux"_s;
}

// The document runs in a child process whose mount namespace shows the row's
// file as /etc/os-release.
void ZCommonsPluginTest::osPrettyName()
{
#ifndef ZW6_QML_RUNNER
    QSKIP("The example runner is not built");
#else
    QFETCH(QByteArray, osRelease);
    QFETCH(QString, expected);

    if (QProcess::execute(u"unshare"_s, { u"-rm"_s, u"true"_s }) != 0)
        QSKIP("No user and mount namespaces for an own /etc/os-release");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile release(dir.filePath(u"os-release"_s));
    QVERIFY(release.open(QIODevice::WriteOnly) && release.write(osRelease) == osRelease.size());
    // Both files are closed before the child starts, so that their content has left the write
    // buffer.
    release.close();
    QFile document(dir.filePath(u"os.qml"_s));
    QVERIFY(document.open(QIODevice::WriteOnly));
    // The brackets make an empty name visible as "[]" and protect spaces at its ends from the
    // trimming below.
    document.write("import org.zavo.commons\nZUser { readonly property string text: '[' + os + ']' }\n");
    document.close();

    QProcess process;
    // Inside the script $1 is the file to show as /etc/os-release, $2 the runner and $3 the
    // document. The mount exists in the child's namespace alone and ends with it.
    process.start(u"unshare"_s,
                  { u"-rm"_s, u"sh"_s, u"-c"_s, u"mount --bind \"$1\" /etc/os-release && exec \"$2\" \"$3\""_s, u"sh"_s,
                    release.fileName(), QStringLiteral(ZW6_QML_RUNNER), document.fileName() });
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), u'[' + expected + u']');
#endif
}

void ZCommonsPluginTest::cataloguesInPureQmlApplication_data()
{
    QTest::addColumn<QString>("language");
    // Two texts joined by a bar, the spelled-out duration and today's relative date.
    QTest::addColumn<QString>("expected");

    // The document formats 3723000 milliseconds, which is 1 hour, 2 minutes and 3 seconds; the
    // seconds are not part of the expected text.
    QTest::newRow("en_US") << u"en_US.UTF-8"_s << u"1 hour and 2 minutes|Today"_s;
    QTest::newRow("de_DE") << u"de_DE.UTF-8"_s << u"1 Stunde und 2 Minuten|Heute"_s;
}

// A program that links Qt Qml only gets the library through the plug-in,
// which the engine loads on a thread of its own; the texts of the first
// document are already translated.
void ZCommonsPluginTest::cataloguesInPureQmlApplication()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile document(dir.filePath(u"catalogues.qml"_s));
    QVERIFY(document.open(QIODevice::WriteOnly));
    // Both formats are evaluated in the first document the program loads, so the catalogues have
    // to be in place by then.
    document.write("import QtQml\nimport org.zavo.commons\n"
                   "QtObject { readonly property string text: Format.formatSpelloutDuration(3723000) + '|'"
                   " + Format.formatRelativeDate(new Date(), Locale.ShortFormat) }\n");
    document.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These variables take precedence over LANG. Left in place, they could decide the language
    // instead of the row.
    for (const QString &variable : { u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANGUAGE"_s })
        environment.remove(variable);
    environment.insert(u"LANG"_s, language);
    QProcess process;
    process.setProcessEnvironment(environment);
    // The runner itself refuses with exit code 2 if the library is loaded before the document, so
    // a success also confirms that the plug-in brought it in.
    process.start(QStringLiteral(ZW6_QML_ONLY_RUNNER), { document.fileName() });
    QVERIFY(process.waitForFinished(60000));
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAllStandardError().constData());
    // The runner ends its output with a newline, which is trimmed before the comparison.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), expected);
}

QTEST_GUILESS_MAIN(ZCommonsPluginTest)

#include "zcommonsplugintest.moc"
