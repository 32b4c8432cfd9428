#ifndef ZPHONEPATTERN_P_H
#define ZPHONEPATTERN_P_H

#include <QtCore/qstring.h>

namespace ZPhonePattern
{
// Matches, at the start of @p text, the telephone pattern
//     [+0](( |( ?[/-] ?)?)\(?\d+\)?+){6,30}
// (\d being an ASCII digit) the way a backtracking regular-expression engine
// does: each choice is tried in the engine's order of preference, the first
// way to complete six groups wins, and from there groups are added as long
// as one can be. Returns the length of the match, or -1 when there is none or
// it holds more than 15 digits. @p text holds at most 256 characters.
qsizetype match(QStringView text);
} // namespace ZPhonePattern

#endif
