// Feeds arbitrary numbers (NaN, infinities, denormals, the integer limits),
// out-of-range enumeration values and far-away dates to every ZFormat
// operation. Each must return promptly with a non-empty text.

#include <ZFormat>

#include <QtCore/qdatetime.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    { }

    template<typename T>
    T take()
    {
        T value{};
        const size_t n = std::min(sizeof(T), m_size);
        std::memcpy(&value, m_data, n);
        m_data += n;
        m_size -= n;
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
};

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input input(data, size);
    const double number = input.take<double>();
    // Kept small: a huge precision only makes Qt print long strings of digits.
    const int precision = input.take<uint8_t>() % 24;
    // Every value the enumerations can hold, the valid ones and beyond.
    const auto dialect = ZFormat::BinaryUnitDialect(int(input.take<uint8_t>() % 8) - 4);
    const auto units = ZFormat::BinarySizeUnits(int(input.take<uint8_t>() % 32) - 16);
    const auto unit = ZFormat::Unit(input.take<uint8_t>() % 8);
    const auto prefix = ZFormat::UnitPrefix(int(input.take<uint8_t>()) - 128);
    const quint64 msecs = input.take<quint64>();
    const auto options = ZFormat::DurationFormatOptions(input.take<uint8_t>());
    const qint64 julianDay = input.take<qint32>();
    const qint64 seconds = input.take<qint64>() % (Q_INT64_C(400) * 365 * 86400 * 1000);
    const auto formatType = QLocale::FormatType(input.take<uint8_t>() % 3);

    static const ZFormat format(QLocale(QLocale::English, QLocale::UnitedStates));
    // An explicit dialect keeps the settings file out of the loop.
    const auto sizeDialect = dialect == ZFormat::DefaultBinaryDialect ? ZFormat::IECBinaryDialect : dialect;
    check(format.formatByteSize(number, precision, sizeDialect, units).endsWith(QLatin1Char('B')));
    check(!format.formatValue(number, unit, precision, prefix, dialect).isEmpty());
    check(format.formatValue(number, QStringLiteral("u"), precision, prefix).endsWith(QLatin1Char('u')));
    check(!format.formatDuration(msecs, options).isEmpty());
    check(!format.formatDecimalDuration(msecs, precision).isEmpty());
    check(!format.formatSpelloutDuration(msecs).isEmpty());
    check(!format.formatRelativeDate(QDate::fromJulianDay(julianDay), formatType).isEmpty());
    check(!format.formatRelativeDateTime(QDateTime::currentDateTime().addSecs(seconds), formatType).isEmpty());
    return 0;
}
