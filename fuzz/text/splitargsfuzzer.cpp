// Splits arbitrary command lines. A line that splits must give back the same
// words when they are joined and split again.

#include <ZShell>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    ZShell::Options flags;
    flags.setFlag(ZShell::FailOnMeta, data[0] & 1);
    const QString cmd = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    ZShell::Errors error = ZShell::Errors(-1);
    const QStringList words = ZShell::splitArgs(cmd, flags, &error);
    if (error != ZShell::Success) {
        if (!words.isEmpty() || (error != ZShell::QuotingError && error != ZShell::MetaCharacterFound)) {
            std::abort();
        }
        return 0;
    }
    const QString joined = ZShell::joinArgs(words);
    if (ZShell::splitArgs(joined, ZShell::Options(), &error) != words || error != ZShell::Success) {
        std::abort();
    }
    return 0;
}
