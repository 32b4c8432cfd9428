/*
 * Builds a string of independent draws from the 62 ASCII digits and letters, using Qt's global
 * generator; a length below 1 gives a null string.
 */
#include "zrandom.h"

#include <QtCore/qrandom.h>

QString ZRandom::randomString(int length)
{
    if (length < 1) {
        return QString();
    }
    // The characters start uninitialized, so the loop has to write each one.
    QString result(length, Qt::Uninitialized);
    QChar *out = result.data();
    QRandomGenerator *generator = QRandomGenerator::global();
    for (int i = 0; i < length; ++i) {
        // bounded() scales a 32-bit draw, so every character is equally likely.
        const quint32 n = generator->bounded(62u);
        // Maps 0-9 to digits, 10-35 to A-Z and 36-61 to a-z; 35 gives Z and 36 gives a.
        if (n < 10) {
            out[i] = QLatin1Char(char('0' + n));
        } else if (n < 36) {
            out[i] = QLatin1Char(char('A' + (n - 10)));
        } else {
            out[i] = QLatin1Char(char('a' + (n - 36)));
        }
    }
    return result;
}
