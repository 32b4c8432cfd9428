#include "zphonepattern_p.h"

#include <bitset>

qsizetype ZPhonePattern::match(QStringView text)
{
    constexpr int minGroups = 6;
    constexpr int maxGroups = 30;
    const qsizetype size = text.size();
    Q_ASSERT(size <= 256);
    if (size == 0 || (text[0] != QLatin1Char('+') && text[0] != QLatin1Char('0'))) {
        return -1;
    }
    const auto is = [&](qsizetype i, char16_t c) {
        return i < size && text[i].unicode() == c;
    };
    const auto isSlashOrDash = [&](qsizetype i) {
        return is(i, u'/') || is(i, u'-');
    };
    const auto isDigit = [&](qsizetype i) {
        return i < size && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    };

    // Positions from which the groups still missing up to six cannot be completed.
    std::bitset<257 * minGroups> dead;

    constexpr int maxDigits = 15;
    constexpr qsizetype tooManyDigits = -2;
    // Returns the end of the match when group number count + 1 may start at
    // i. Once six groups are complete the match only grows, so it is given up
    // as soon as it holds too many digits.
    const auto groups = [&](const auto &self, qsizetype i, int count, int digits) -> qsizetype {
        if (count >= minGroups && digits > maxDigits) {
            return tooManyDigits;
        }
        if (count == maxGroups) {
            return i;
        }
        if (count < minGroups && dead[size_t(i * minGroups + count)]) {
            return -1;
        }
        // The separator: " ", else " / ", " /", "/ ", "/" (or with "-"), else nothing.
        qsizetype separatorEnds[6];
        int separators = 0;
        if (is(i, u' ')) {
            separatorEnds[separators++] = i + 1;
            if (isSlashOrDash(i + 1)) {
                if (is(i + 2, u' ')) {
                    separatorEnds[separators++] = i + 3;
                }
                separatorEnds[separators++] = i + 2;
            }
        }
        if (isSlashOrDash(i)) {
            if (is(i + 1, u' ')) {
                separatorEnds[separators++] = i + 2;
            }
            separatorEnds[separators++] = i + 1;
        }
        separatorEnds[separators++] = i;

        for (int k = 0; k < separators; ++k) {
            const qsizetype afterSeparator = separatorEnds[k];
            for (const qsizetype digitsStart : { afterSeparator + 1, afterSeparator }) {
                if (digitsStart == afterSeparator + 1 && !is(afterSeparator, u'(')) {
                    continue;
                }
                qsizetype run = digitsStart;
                while (isDigit(run)) {
                    ++run;
                }
                for (qsizetype digitsEnd = run; digitsEnd > digitsStart; --digitsEnd) {
                    // The closing parenthesis is possessive: once there, it is taken.
                    const qsizetype groupEnd = is(digitsEnd, u')') ? digitsEnd + 1 : digitsEnd;
                    const qsizetype end = self(self, groupEnd, count + 1, digits + int(digitsEnd - digitsStart));
                    if (end >= 0 || end == tooManyDigits) {
                        return end;
                    }
                }
            }
        }
        if (count >= minGroups) {
            return i;
        }
        dead[size_t(i * minGroups + count)] = true;
        return -1;
    };
    const qsizetype end = groups(groups, 1, 0, 0);
    return end >= 0 ? end : -1;
}
