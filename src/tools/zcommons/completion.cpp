// The bash completion of zcommons: its commands, the actions of a command
// that has them, and the options and arguments of each.

#include "docs.h"

#include <ZShell>

namespace
{
// What the completion offers for a value: one of the kinds that the script's
// _zcommons_offer knows, or nothing ("") for a value only the user knows.
QString placeholderKind(const QString &name)
{
    if (name == QLatin1String("FILE") || name == QLatin1String("PATH")) {
        return QStringLiteral("files");
    }
    if (name == QLatin1String("DIR") || name == QLatin1String("DIRECTORY")) {
        return QStringLiteral("dirs");
    }
    if (name == QLatin1String("USER")) {
        return QStringLiteral("users");
    }
    if (name == QLatin1String("SIGNAL")) {
        return QStringLiteral("signals");
    }
    return QString();
}

// The kind of an argument: its name tells, but for the few whose name is too
// general ("COMMAND", "NAME") the command says.
QString argumentKind(const QString &fullName, const CommandArgument &argument)
{
    if (fullName == QLatin1String("zcommons help")) {
        return QStringLiteral("commands");
    }
    if (fullName == QLatin1String("zcommons run") && argument.name == QLatin1String("COMMAND")) {
        return QStringLiteral("programs");
    }
    if (fullName == QLatin1String("zcommons user")) {
        return QStringLiteral("users");
    }
    return placeholderKind(argument.name);
}

QString quoted(const QString &word)
{
    return ZShell::quoteArg(word);
}

// The case branch of _zcommons for @p entry: the command's options, those
// that take a value with the kind of that value, and its arguments' kinds.
QString commandBranch(const Docs::Entry &entry)
{
    QStringList options;
    QStringList values;
    for (const QCommandLineOption &option : Docs::options(*entry.command)) {
        const QStringList names = Docs::dashedNames(option);
        options += names;
        if (!option.valueName().isEmpty()) {
            for (const QString &name : names) {
                values.append(name + u'=' + placeholderKind(option.valueName()));
            }
        }
    }
    QStringList kinds;
    QString more;
    const QList<CommandArgument> arguments = entry.command->usage().arguments;
    for (const CommandArgument &argument : arguments) {
        kinds.append(quoted(argumentKind(entry.fullName, argument)));
    }
    if (!arguments.isEmpty() && arguments.constLast().syntax.endsWith(QLatin1String("..."))) {
        more = argumentKind(entry.fullName, arguments.constLast());
        // After the program come its own arguments.
        if (more == QLatin1String("programs")) {
            more = QStringLiteral("files");
        }
    }
    const QString name = entry.fullName.mid(qsizetype(qstrlen("zcommons ")));
    return QStringLiteral(R"(    %1)
        options=%2
        values=%3
        arguments=(%4)
        more=%5
        ;;
)")
        .arg(quoted(name), quoted(options.join(u' ')), quoted(values.join(u' ')), kinds.join(u' '), quoted(more));
}

// The branch that reads the action of a command with actions, or offers them.
QString actionBranch(const Command &command)
{
    QStringList actions;
    for (const Command &action : command.actions) {
        actions.append(QLatin1String(action.name));
    }
    const QString help = Docs::dashedNames(Tool::commandHelpOption()).join(u' ');
    return QStringLiteral(R"(    %1)
        if ((i == COMP_CWORD)); then
            if [[ $cur == -* ]]; then
                _zcommons_words %2
            else
                _zcommons_words %3
            fi
            return 0
        fi
        command+=" ${COMP_WORDS[i]}"
        ((i++))
        ;;
)")
        .arg(quoted(QLatin1String(command.name)), quoted(help), quoted(actions.join(u' ')));
}
} // namespace

QString Docs::bashCompletion()
{
    QStringList commands;
    QString actionBranches;
    QString commandBranches;
    for (const Command &command : Tool::commands()) {
        commands.append(QLatin1String(command.name));
        if (!command.actions.empty()) {
            actionBranches += actionBranch(command);
        }
    }
    for (const Entry &entry : entries()) {
        if (entry.command->actions.empty()) {
            commandBranches += commandBranch(entry);
        }
    }
    QStringList toolOptions;
    for (const HelpOption &option : toolHelp().options) {
        toolOptions += option.names;
    }

    // The script, whose %1 are the commands, %2 the tool's options, %3 the
    // branches of the commands with actions and %4 those of every command.
    return QStringLiteral(R"(# bash completion for zcommons: its commands, the actions of a command that
# has them and the options of each, written from the tool's own command table
# when it was built.

_zcommons_commands=%1

# Offers the words of the list $1 that start with $cur.
_zcommons_words()
{
    mapfile -t COMPREPLY < <(compgen -W "$1" -- "$cur")
}

# Offers what starts with $cur among the values of the kind $1.
_zcommons_offer()
{
    case $1 in
    commands) _zcommons_words "$_zcommons_commands" ;;
    files)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
    dirs)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        ;;
    programs)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -c -- "$cur" | sort -u)
        ;;
    users) mapfile -t COMPREPLY < <(compgen -u -- "$cur") ;;
    signals) mapfile -t COMPREPLY < <(compgen -A signal -- "$cur") ;;
    esac
}

_zcommons()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()
    # "--name=value" comes as the words "--name", "=" and "value", or as one
    # word when COMP_WORDBREAKS lacks "=".
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]}
    elif [[ $cur == --*=* ]]; then
        prev=${cur%%=*}
        cur=${cur#*=}
    fi

    # The tool's own options come before the command.
    local i=1
    while ((i < COMP_CWORD)) && [[ ${COMP_WORDS[i]} == -* ]]; do
        ((i++))
    done
    if ((i == COMP_CWORD)); then
        if [[ $cur == -* ]]; then
            _zcommons_words %2
        else
            _zcommons_offer commands
        fi
        return 0
    fi

    local command=${COMP_WORDS[i]} options= values= more=
    local -a arguments=()
    ((i++))
    case $command in
%3    esac
    case $command in
%4    *) return 0 ;;
    esac

    # values holds "--name=kind" for each option that takes a value.
    local entry
    for entry in $values; do
        if [[ $prev == "${entry%%=*}" ]]; then
            _zcommons_offer "${entry#*=}"
            return 0
        fi
    done

    # Which argument the word under the cursor is: the words before it that
    # are neither options nor their values ("-5" is a number).
    local n=0 dashes= word
    for ((; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $dashes || $word != -* || $word == - || $word == -[0-9.]* ]]; then
            ((n++))
        elif [[ $word == -- ]]; then
            dashes=1
        elif [[ " $values " == *" $word="* ]]; then
            ((i++))
            [[ ${COMP_WORDS[i]} == = ]] && ((i++))
        fi
    done
    if [[ -z $dashes && $cur == -* ]]; then
        _zcommons_words "$options"
    elif ((n < ${#arguments[@]})); then
        _zcommons_offer "${arguments[n]}"
    else
        _zcommons_offer "$more"
    fi
    return 0
}

complete -F _zcommons zcommons
)")
        .arg(quoted(commands.join(u' ')), quoted(toolOptions.join(u' ')), actionBranches, commandBranches);
}
