/*
 * Checks which objects ZPluginFactory creates from its registrations, and how loadFactory() and
 * instantiatePlugin() get from metadata to a factory and then to an object. The first tests fill a
 * TestFactory by hand with local classes; later ones use copies of built libraries or static
 * plug-ins. Failures are judged by the reason, the message and the separate log message of the
 * result. Expected warnings have to be announced with ignoreMessage() before the call that causes
 * them.
 */
#include "testinterface.h"
#include "testplugins.h"

#include <ZPluginFactory>

#include <QCoreApplication>
#include <QPluginLoader>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <memory>

// The functions return the record of a static plug-in, which a test can change before it registers
// it.
extern const QStaticPlugin qt_static_plugin_StaticFactory();
extern const QStaticPlugin qt_static_plugin_StaticPlain();

namespace
{
// A class of its own for each role, so the factory's class walk is visible.
class Interface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};

// Takes the arguments but no metadata, while ImplB takes metadata but no arguments. Together they
// show that a registered class gets just what its constructor accepts.
class ImplA : public Interface
{
    Q_OBJECT

public:
    ImplA(QObject *parent, const QVariantList &args)
        : Interface(parent)
        , args(args)
    { }
    QVariantList args;
};

// Shares the base Interface with ImplA, so registering both causes the warning about a common
// interface.
class ImplB : public Interface
{
    Q_OBJECT

public:
    ImplB(QObject *parent, const ZPluginMetaData &metaData)
        : Interface(parent)
        , metaData(metaData)
    { }
    ZPluginMetaData metaData;
};

// Derives straight from QObject, as Interface does, so the two have no closer base in common.
class Standalone : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};

// Can be asked for as a QTimer, a base that none of the other classes here has.
class Unrelated : public QTimer
{
    Q_OBJECT

public:
    using QTimer::QTimer;
};

// Serves as the instance function of a static plug-in that yields no root object.
QObject *noInstance()
{
    return nullptr;
}

// A creation function that always fails, to show what create() does when a matching registration
// gives null.
QObject *createNothing(QWidget *, QObject *, const ZPluginMetaData &, const QVariantList &)
{
    return nullptr;
}

// A factory whose registrations each test chooses.
class TestFactory : public ZPluginFactory
{
    Q_OBJECT

public:
    template<typename T>
    void add()
    {
        registerPlugin<T>();
    }
    // Takes the class and the function apart, so a test can register the name of ImplA with a
    // function that does not create one.
    void add(const QMetaObject *metaObject, CreateInstanceFunction function) { registerPlugin(metaObject, function); }
};

// Qt Test compares the whole text, and this one contains the class name TestFactory, so it fits
// only warnings from that factory. @p interface is the name of the shared base class.
QString duplicateWarning(const char *interface)
{
    return QLatin1String("Two plugins with the same interface (") + QLatin1String(interface)
        + QLatin1String(") were registered in the ZPluginFactory TestFactory. This might be due to a missing "
                        "Q_OBJECT macro in one of the registered classes");
}
} // namespace

class ZPluginFactoryTest : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests, so each library needs a file name of its own:
    // TestPlugins::install() fails if the target exists.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void defaults()
    {
        ZPluginFactory factory;
        QVERIFY(!factory.metaData().isValid());
        QVERIFY(!factory.parent());
        // Any registered QObject class would answer to this name, so null shows that a new factory
        // has no registrations.
        QCOMPARE(factory.create("QObject", nullptr, nullptr, {}), nullptr);
        // The meta-object adds nothing of its own.
        const QMetaObject *meta = factory.metaObject();
        // The count includes inherited methods and the offset is where the class's own begin, so
        // equal numbers mean that it adds none. The same holds for properties and enumerators.
        QCOMPARE(meta->methodCount(), meta->methodOffset());
        QCOMPARE(meta->propertyCount(), meta->propertyOffset());
        QCOMPARE(meta->enumeratorCount(), meta->enumeratorOffset());
    }

    void createWalksClassesInOrder()
    {
        TestFactory factory;
        // Built from JSON, so no library has to exist at the path. The factory hands this metadata
        // to the objects it creates, which is checked on ImplB below.
        const ZPluginMetaData md(QJsonObject{ { QStringLiteral("ZPlugin"), QJsonObject() } },
                                 QStringLiteral("/x/test.json"));
        factory.setMetaData(md);
        // One clash gives the same warning twice, and each ignoreMessage() accounts for a single
        // message.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("Interface")));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("Interface")));
        factory.add<ImplA>();
        factory.add<ImplB>();
        factory.add<Unrelated>(); // shares no base with the others: no warning

        QObject parent;
        const QVariantList args{ 1, QStringLiteral("two") };
        // Both ImplA and ImplB inherit Interface; the one registered first answers.
        QObject *byInterface = factory.create("Interface", nullptr, &parent, args);
        QVERIFY(qobject_cast<ImplA *>(byInterface));
        QCOMPARE(byInterface->parent(), &parent);
        QCOMPARE(static_cast<ImplA *>(byInterface)->args, args);

        // Asked for by its own class, ImplB is found although ImplA was registered before it.
        auto *b = factory.create<ImplB>(&parent);
        QVERIFY(b);
        QCOMPARE(b->metaData, md);
        // Created without a parent, so the test has to own the object.
        std::unique_ptr<QObject> timer(factory.create("QTimer", nullptr, nullptr, {}));
        QVERIFY(qobject_cast<Unrelated *>(timer.get()));
        // QObject: the first registration again.
        std::unique_ptr<QObject> base(factory.create("QObject", nullptr, nullptr, {}));
        QVERIFY(qobject_cast<ImplA *>(base.get()));
        // QWidget is no base of the registered classes, so nothing matches.
        QCOMPARE(factory.create("QWidget", nullptr, nullptr, {}), nullptr);
    }

    void nullCreationHidesLaterRegistrations()
    {
        TestFactory factory;
        // The warning depends on the classes alone; it comes even though the function registered
        // for ImplA creates nothing.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("Interface")));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("Interface")));
        factory.add(&ImplA::staticMetaObject, createNothing);
        factory.add<ImplB>();
        // ImplA matches first and its null is the final answer; create() does not go on to ImplB.
        QCOMPARE(factory.create("Interface", nullptr, nullptr, {}), nullptr);
        // ImplA is no ImplB, so under this name the null function is not in the way.
        std::unique_ptr<QObject> b(factory.create("ImplB", nullptr, nullptr, {}));
        QVERIFY(qobject_cast<ImplB *>(b.get()));
    }

    void duplicateWarningsForDirectQObjectSubclasses()
    {
        TestFactory factory;
        // QObject is the direct base of both classes, so it is the interface named in the warning.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("QObject")));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(duplicateWarning("QObject")));
        factory.add<Interface>();
        factory.add<Standalone>();
        // Both are kept; by their common base the first one answers.
        std::unique_ptr<QObject> standalone(factory.create("Standalone", nullptr, nullptr, {}));
        QVERIFY(qobject_cast<Standalone *>(standalone.get()));
        std::unique_ptr<QObject> object(factory.create("QObject", nullptr, nullptr, {}));
        QVERIFY(qobject_cast<Interface *>(object.get()));
    }

    void loadFactoryFromLibrary()
    {
        // Copied under a name that no other test uses, so the library and its root object belong
        // to this test alone.
        const QString path = TestPlugins::install(QStringLiteral("libplugins_zw6test_parts_alpha.so"),
                                                  m_dir.filePath(QStringLiteral("libzw6alpha.so")));
        QVERIFY(!path.isEmpty());
        const ZPluginMetaData md(path);
        const ZPluginFactory::LoadResult result = ZPluginFactory::loadFactory(md);
        QVERIFY2(result.factory, qPrintable(result.message));
        // A successful load has no reason and leaves both texts empty, so a caller can test the
        // factory pointer first and read the rest only on failure.
        QCOMPARE(result.reason, ZPluginFactory::ReasonNone);
        QVERIFY(result.message.isEmpty());
        QVERIFY(result.logMessage.isEmpty());
        QCOMPARE(result.factory->metaData(), md);
        QCOMPARE(result.factory->metaObject()->className(), "AlphaFactory");

        // The interface comes from a library the test shares with the plug-in.
        QObject parent;
        // The test does not know the plug-in's own class; the factory finds it through its base
        // TestInterface.
        auto *part = result.factory->create<TestInterface>(&parent, { 42 });
        QVERIFY(part);
        QCOMPARE(part->kind(), QStringLiteral("alpha"));
        // The metadata passed to loadFactory() travels through the factory into the created part.
        QCOMPARE(part->metaData(), md);
        QCOMPARE(part->args(), QVariantList{ 42 });

        // A second load hands out the same root object.
        QCOMPARE(ZPluginFactory::loadFactory(md).factory, result.factory);
    }

    void loadFactoryFromStaticPlugin()
    {
        // No test takes back a registration, so the ids in zw6test/factory must differ: "static"
        // here, "empty" and "nofunction" below.
        zRegisterStaticPluginFunction(QStringLiteral("static"), QStringLiteral("zw6test/factory"),
                                      qt_static_plugin_StaticFactory());
        const ZPluginMetaData md
            = ZPluginMetaData::findPluginById(QStringLiteral("zw6test/factory"), QStringLiteral("static"));
        QVERIFY(md.isStaticPlugin());
        const auto result = ZPluginFactory::instantiatePlugin<TestInterface>(md);
        QVERIFY2(result.object, qPrintable(result.message));
        QCOMPARE(result.object->kind(), QStringLiteral("static"));
        QCOMPARE(result.object->metaData(), md);
        // No parent was given, so the object is the test's to delete.
        delete result.object;
    }

    void staticPluginWithoutInstance_data()
    {
        QTest::addColumn<bool>("hasFunction");
        QTest::addColumn<QString>("id");

        // In one row the function is called and returns null, in the other there is no function to
        // call; both must end in the same result.
        QTest::newRow("function gives no object") << true << "empty";
        QTest::newRow("no instance function") << false << "nofunction";
    }

    void staticPluginWithoutInstance()
    {
        QFETCH(bool, hasFunction);
        QFETCH(QString, id);

        QStaticPlugin plugin = qt_static_plugin_StaticPlain();
        // Only the instance function is replaced; the metadata of StaticPlain stays, so the
        // plug-in can be found by its id as usual.
        plugin.instance = hasFunction ? noInstance : nullptr;
        zRegisterStaticPluginFunction(id, QStringLiteral("zw6test/factory"), plugin);
        const ZPluginMetaData md = ZPluginMetaData::findPluginById(QStringLiteral("zw6test/factory"), id,
                                                                   ZPluginMetaData::AllowEmptyMetaData);
        QVERIFY(md.isStaticPlugin());
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QLatin1String("Expected a ZPluginFactory, got no object from the static "
                                                      "plugin \"")
                                        + id + QLatin1Char('"')));
        const ZPluginFactory::LoadResult result = ZPluginFactory::loadFactory(md);
        QCOMPARE(result.factory, nullptr);
        QCOMPARE(result.reason, ZPluginFactory::ReasonNoFactory);
        // For a static plug-in the directory and id stand where a file path would, for example
        // zw6test/factory/empty.
        QCOMPARE(result.message,
                 QLatin1String("The library zw6test/factory/") + id
                     + QLatin1String(" does not offer a ZPluginFactory."));
        // The reason for the failure has already been logged as the warning announced above, so
        // the result carries no log text.
        QVERIFY(result.logMessage.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("message"); // %1: the requested or found path
        // Tells whether the result brings its own log message. Where it does not, loadFactory()
        // logs a warning itself.
        QTest::addColumn<bool>("logged");

        QTest::newRow("not found") << "missing" << int(ZPluginFactory::ReasonPluginNotLoadable)
                                   << "Could not find plugin %1" << true;
        // The loader's own error follows the colon, so the row gives only the beginning of the
        // message.
        QTest::newRow("not a library") << "text" << int(ZPluginFactory::ReasonPluginNotLoadable)
                                       << "Could not load plugin from %1: " << true;
        QTest::newRow("plain root object") << "plain" << int(ZPluginFactory::ReasonNoFactory)
                                           << "The library %1 does not offer a ZPluginFactory." << false;
    }

    void failures()
    {
        QFETCH(QString, fixture);
        QFETCH(int, reason);
        QFETCH(QString, message);
        QFETCH(bool, logged);

        ZPluginMetaData md;
        QString path;
        // Turns null when the object is deleted, which is how the test notices the deletion. In
        // the rows without a root object it is null from the start, so the later check holds there
        // too.
        QPointer<QObject> root;
        if (fixture == QLatin1String("missing")) {
            path = m_dir.filePath(QStringLiteral("libmissing.so"));
            md = ZPluginMetaData(path);
            // The metadata of a missing file has no file name, yet the message must still name the
            // requested path.
            QVERIFY(md.fileName().isEmpty());
        } else if (fixture == QLatin1String("text")) {
            path = m_dir.filePath(QStringLiteral("libtext.so"));
            QVERIFY(TestPlugins::writeFile(path, "not a library"));
            // The JSON is given directly, as a text file has none to read; the failure then comes
            // from loading the library.
            md = ZPluginMetaData(QJsonObject{ { QStringLiteral("ZPlugin"), QJsonObject() } }, path);
        } else {
            path = TestPlugins::install(QStringLiteral("libplugins_zw6test_parts_plain.so"),
                                        m_dir.filePath(QStringLiteral("libzw6plain.so")));
            md = ZPluginMetaData(path);
            // Qt keeps one root object per library, so loadFactory() will meet this very object
            // through its own loader.
            root = QPluginLoader(path).instance();
            QVERIFY(root);
            QTest::ignoreMessage(QtWarningMsg, "Expected a ZPluginFactory, got a PlainRoot");
        }

        const ZPluginFactory::LoadResult result = ZPluginFactory::loadFactory(md);
        QCOMPARE(result.factory, nullptr);
        QCOMPARE(int(result.reason), reason);
        // Only the beginning is compared, since the text of the loader may follow.
        QVERIFY2(result.message.startsWith(message.arg(path)), qPrintable(result.message));
        if (logged) {
            QCOMPARE(result.logMessage, result.message); // no catalogue is installed
        } else {
            QVERIFY(result.logMessage.isEmpty());
        }
        QVERIFY(!root); // a root object that is not a factory is deleted

        // The typed helper reports the same and logs the failed instantiation.
        if (fixture == QLatin1String("plain")) {
            // The first root object is gone by now, so this load creates another PlainRoot and the
            // warning comes a second time.
            QTest::ignoreMessage(QtWarningMsg, "Expected a ZPluginFactory, got a PlainRoot");
        } else {
            // QDebug puts quotes around a QString, so the logged line has them and the message
            // itself has not.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QLatin1Char('"') + result.logMessage + QLatin1Char('"')));
        }
        // In the "missing" row the file name is empty, so the expected warning ends in a pair of
        // empty quotes.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QLatin1String("ZPluginFactory could not load the plugin \"") + md.fileName()
                                        + QLatin1Char('"')));
        const auto typed = ZPluginFactory::instantiatePlugin<TestInterface>(md);
        QCOMPARE(typed.object, nullptr);
        QCOMPARE(int(typed.reason), reason);
        QCOMPARE(typed.message, result.message);
    }

    void instantiationOfAClassThePluginLacks()
    {
        const QString path = TestPlugins::install(QStringLiteral("beta.so"), m_dir.filePath(QStringLiteral("beta.so")));
        const ZPluginMetaData md(path);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QLatin1String("ZPluginFactory could not create a QTimer instance from \"")
                                        + path + QLatin1Char('"')));
        // The library loads and has a factory, but its part is no QTimer, so the failure comes
        // from creation and has a reason of its own.
        const auto result = ZPluginFactory::instantiatePlugin<QTimer>(md);
        QCOMPARE(result.object, nullptr);
        QCOMPARE(result.reason, ZPluginFactory::ReasonCreationFailed);
        QCOMPARE(result.message, QLatin1String("Could not create a QTimer instance from ") + path);

        const auto beta = ZPluginFactory::instantiatePlugin<TestInterface>(md, this, { QStringLiteral("x") });
        QVERIFY(beta.object);
        // The test object is the parent and deletes the part in the end.
        QCOMPARE(beta.object->parent(), this);
        QCOMPARE(beta.object->kind(), QStringLiteral("beta"));
        QCOMPARE(beta.object->args(), QVariantList{ QStringLiteral("x") });
        QCOMPARE(beta.reason, ZPluginFactory::ReasonNone);
    }

    void factoryDeclaredByHand()
    {
        const QString path
            = TestPlugins::install(QStringLiteral("nometa.so"), m_dir.filePath(QStringLiteral("nometa.so")));
        // The option makes the metadata valid although the library has no document; the factory
        // inside is then used like any other.
        const ZPluginMetaData md(path, ZPluginMetaData::AllowEmptyMetaData);
        QVERIFY(md.isValid());
        const auto result = ZPluginFactory::instantiatePlugin<TestInterface>(md);
        QVERIFY2(result.object, qPrintable(result.message));
        QCOMPARE(result.object->kind(), QStringLiteral("nometa"));
        // Created without a parent, so it must be deleted here.
        delete result.object;
    }

    void translatedMessages()
    {
        QTranslator translator;
        // Needs the German catalogue in the build folder; if it cannot be loaded, the test fails
        // here and not at the comparison of texts.
        QVERIFY(translator.load(QStringLiteral(ZW6_BUILD_DATA_DIR "/locale/de/LC_MESSAGES/zcommons6_qt.qm")));
        QCoreApplication::installTranslator(&translator);
        const QString path = m_dir.filePath(QStringLiteral("libabsent.so"));
        // The warning is expected in English even while the translator is installed.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QLatin1String("\"Could not find plugin ") + path + QLatin1Char('"')));
        const ZPluginFactory::LoadResult result = ZPluginFactory::loadFactory(ZPluginMetaData(path));
        // The message was translated during the load, so it stays German after the translator is
        // removed.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(result.message, QLatin1String("Das Plugin ") + path + QLatin1String(" wurde nicht gefunden"));
        // The log text keeps the English wording, so it does not depend on the user's language.
        QCOMPARE(result.logMessage, QLatin1String("Could not find plugin ") + path);
    }

    void logFailedInstantiationMessages()
    {
        // No file is needed at this path, because only its name appears in the two warnings.
        const ZPluginMetaData md(QJsonObject(), QStringLiteral("/p/libfoo.so"));
        QTest::ignoreMessage(QtWarningMsg, "ZPluginFactory could not load the plugin \"/p/libfoo.so\"");
        ZPluginFactory::logFailedInstantiationMessage(md);
        QTest::ignoreMessage(QtWarningMsg, "ZPluginFactory could not create a Part instance from \"/p/libfoo.so\"");
        // With a class name the message is about a failed creation; without one, as above, it is
        // about a failed load.
        ZPluginFactory::logFailedInstantiationMessage("Part", md);
    }
};

QTEST_GUILESS_MAIN(ZPluginFactoryTest)

#include "zpluginfactorytest.moc"
