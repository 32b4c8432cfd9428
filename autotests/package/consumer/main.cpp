// An application as a user writes it: CamelCase includes, with and without
// the library's folder, the CMake target, a job run to completion.
#include <QCoreApplication>
#include <QTimer>

#include <ZCommons>
#include <ZJob>
#include <ZW6Commons/ZJob>
#include <ZW6Commons/ZRuntimePlatform>

#include <cstdio>

class CountJob : public ZJob
{
public:
    void start() override
    {
        QTimer::singleShot(0, this, [this] {
            setTotalAmount(Items, 4);
            setProcessedAmount(Items, 4);
            emitResult();
        });
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto *job = new CountJob;
    const bool ok = job->exec();
    std::printf("ZW6Commons %s job=%s processed=%llu\n", qPrintable(ZCommons::versionString()), ok ? "ok" : "failed",
                job->processedAmount(ZJob::Items));
    return ok && ZCommons::version() == ZW6COMMONS_VERSION ? 0 : 1;
}
