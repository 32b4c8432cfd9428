// zcommons user: an account of the system and its groups.

#include "command.h"

#include <ZUser>

#include <QtCore/qregularexpression.h>

#include <limits>

namespace
{
// Looks up an account and prints its details as a table, with ids shown next to names where a name
// is known. The account is the current user unless an argument selects another, first as a login
// name and then as a user id. Info::currentUser() gives a one-line form of the current account and
// shares the "name (id)" formatting with the table.
QString idText(const QString &name, const QString &id)
{
    // Both values are filled in by one arg() call, so a "%2" inside a name is not taken for a
    // placeholder.
    return name.isEmpty() ? id : QStringLiteral("%1 (%2)").arg(name, id);
}

CommandUsage userUsage()
{
    return { ZCommonsTool::tr("Shows an account: ids, home directory, shell, full name and groups."),
             {},
             { { QStringLiteral("NAME"), ZCommonsTool::tr("The login name or user id; the current user when omitted."),
                 QStringLiteral("[NAME]") } } };
}

int runUser(const QCommandLineParser &parser)
{
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1) {
        return Tool::fail(ZCommonsTool::tr("user takes at most one name"));
    }

    ZUser user;
    if (!positional.isEmpty()) {
        // A negative number is meant as a user id, and no user id is one.
        static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
        int status = 0;
        if (negative.match(positional.first()).hasMatch()) {
            // The pattern has already shown the number to be below the range, so the call serves
            // for its error message and status, and its result is not needed. The upper limit
            // leaves out the highest uid_t value, which the system reserves to mean "no id".
            Tool::wholeNumber(positional.first(), 0, std::numeric_limits<uid_t>::max() - 1,
                              ZCommonsTool::tr("a user id"), &status);
            return status;
        }
        bool isNumber = false;
        const uint uid = positional.first().toUInt(&isNumber);
        // The login name wins over the number: "1000" finds an account with that login name first,
        // and user id 1000 only if there is none. Text that is no number, or too large for one,
        // leaves isNumber false and gets no second try.
        user = ZUser(positional.first());
        if (!user.isValid() && isNumber) {
            user = ZUser(uid_t(uid));
        }
        if (!user.isValid()) {
            return Tool::fail(ZCommonsTool::tr("unknown user \"%1\"").arg(positional.first()));
        }
    } else if (!user.isValid()) {
        // This happens when the process runs under an id that the user database does not list, as
        // is common in containers.
        return Tool::fail(ZCommonsTool::tr("the current user has no account record"));
    }

    const QList<ZUserGroup> groups = user.groups();
    QStringList groupTexts;
    for (const ZUserGroup &group : groups) {
        // A group without a name is still listed, by its id alone.
        groupTexts.append(idText(group.name(), group.groupId().toString()));
    }
    // Rows are printed in this order. The account holds just the id of its primary group, so a
    // ZUserGroup is made from it to find the name.
    const QList<std::pair<QString, QString>> rows{
        { ZCommonsTool::tr("Login name"), user.loginName() },
        { ZCommonsTool::tr("User id"), user.userId().toString() },
        { ZCommonsTool::tr("Group id"), idText(ZUserGroup(user.groupId()).name(), user.groupId().toString()) },
        { ZCommonsTool::tr("Home"), user.homeDir() },
        { ZCommonsTool::tr("Shell"), user.shell() },
        { ZCommonsTool::tr("Full name"), user.property(ZUser::FullName).toString() },
        { ZCommonsTool::tr("Groups"),
          ZCommonsTool::tr("%n group(s)", nullptr, int(groups.size())) + QLatin1String(": ")
              + groupTexts.join(QLatin1String(", ")) },
    };
    Tool::outTable(rows);
    return 0;
}
} // namespace

// Always returns text that can be shown: without an account record it falls back to the effective
// user id, where runUser() would fail.
QString Info::currentUser()
{
    const ZUser user;
    if (!user.isValid()) {
        return ZCommonsTool::tr("(unknown, user id %1)").arg(ZUserId::currentEffectiveUserId().toString());
    }
    return idText(user.loginName(), user.userId().toString());
}

ZCOMMONS_REGISTER_COMMAND(user, "user", QT_TRANSLATE_NOOP("ZCommonsTool", "Shows an account and its groups."),
                          userUsage, runUser);
