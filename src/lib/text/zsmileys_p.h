#ifndef ZSMILEYS_P_H
#define ZSMILEYS_P_H

#include <QtCore/qstring.h>

namespace ZSmileys
{
// @p html with the text smileys that stand outside tags and anchors, after
// white space or a tag and before white space, a tag or an entity, replaced
// by emoji. Smileys are matched as they are written in HTML ("&gt;:(").
QString toEmoji(const QString &html);
} // namespace ZSmileys

#endif
