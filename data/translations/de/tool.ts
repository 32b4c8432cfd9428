<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZCommonsTool</name>
    <message>
        <source>Uses the ZW6Commons library from the command line.</source>
        <translation>Verwendet die Bibliothek ZW6Commons von der Befehlszeile aus.</translation>
    </message>
    <message>
        <source>The command to run.</source>
        <translation>Der auszuführende Befehl.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Befehle:</translation>
    </message>
    <message>
        <source>no command given; &quot;zcommons --help&quot; lists the commands</source>
        <translation>kein Befehl angegeben; &quot;zcommons --help&quot; listet die Befehle auf</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;; &quot;zcommons --help&quot; lists the commands</source>
        <translation>unbekannter Befehl &quot;%1&quot;; &quot;zcommons --help&quot; listet die Befehle auf</translation>
    </message>
    <message>
        <source>Shows the library version and the facts of this machine.</source>
        <translation>Zeigt die Version der Bibliothek und die Angaben zu diesem Rechner.</translation>
    </message>
    <message>
        <source>info takes no arguments</source>
        <translation>info erwartet keine Argumente</translation>
    </message>
    <message>
        <source>(none declared)</source>
        <translation>(keine angegeben)</translation>
    </message>
    <message>
        <source>Library version</source>
        <translation>Version der Bibliothek</translation>
    </message>
    <message>
        <source>Runtime platform</source>
        <translation>Laufzeitplattform</translation>
    </message>
    <message>
        <source>cannot write standard output: %1</source>
        <translation>Standardausgabe kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>%1 must be a whole number from %2 to %3, not &quot;%4&quot;</source>
        <translation>%1 muss eine ganze Zahl von %2 bis %3 sein, nicht „%4“</translation>
    </message>
    <message>
        <source>standard input is not valid UTF-8 text</source>
        <translation>die Standardeingabe ist kein gültiger UTF-8-Text</translation>
    </message>
    <message>
        <source>&quot;zcommons help COMMAND&quot; or &quot;zcommons COMMAND --help&quot; shows the usage of a command.</source>
        <translation>„zcommons help BEFEHL“ oder „zcommons BEFEHL --help“ zeigt den Aufruf eines Befehls.</translation>
    </message>
    <message>
        <source>Shows the usage of the tool or of one of its commands.</source>
        <translation>Zeigt den Aufruf des Werkzeugs oder eines seiner Befehle.</translation>
    </message>
    <message>
        <source>The command to explain.</source>
        <translation>Der zu erklärende Befehl.</translation>
    </message>
    <message>
        <source>help takes at most one command</source>
        <translation>help erwartet höchstens einen Befehl</translation>
    </message>
    <message>
        <source>argument %1 is not valid UTF-8: %2</source>
        <translation>Argument %1 ist kein gültiges UTF-8: %2</translation>
    </message>
    <message>
        <source>unknown option %1 (see %2)</source>
        <translation>unbekannte Option %1 (siehe %2)</translation>
    </message>
    <message>
        <source>unknown option %1 (see zcommons --help)</source>
        <translation>unbekannte Option %1 (siehe zcommons --help)</translation>
    </message>
    <message>
        <source>%1 (see %2)</source>
        <translation>%1 (siehe %2)</translation>
    </message>
    <message>
        <source>Exit status:</source>
        <translation>Rückgabewert:</translation>
    </message>
    <message>
        <source>success</source>
        <translation>Erfolg</translation>
    </message>
    <message>
        <source>failure</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>the argument %1 is empty</source>
        <translation>das Argument %1 ist leer</translation>
    </message>
    <message>
        <source>cannot read standard input: it is closed</source>
        <translation>Die Standardeingabe kann nicht gelesen werden: sie ist geschlossen</translation>
    </message>
    <message>
        <source>cannot write standard output: it is closed</source>
        <translation>Standardausgabe kann nicht geschrieben werden: sie ist geschlossen</translation>
    </message>
    <message>
        <source>the command is empty</source>
        <translation>der Befehl ist leer</translation>
    </message>
    <message>
        <source>cannot run &quot;%1&quot;: no such program</source>
        <translation>„%1“ kann nicht ausgeführt werden: kein solches Programm</translation>
    </message>
    <message>
        <source>cannot run &quot;%1&quot;: not an executable file</source>
        <translation>„%1“ kann nicht ausgeführt werden: keine ausführbare Datei</translation>
    </message>
    <message>
        <source>cannot run &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht ausgeführt werden: %2</translation>
    </message>
    <message>
        <source>the command did not end within %1 ms</source>
        <translation>der Befehl endete nicht innerhalb von %1 ms</translation>
    </message>
    <message>
        <source>invalid variable name &quot;%1&quot;</source>
        <translation>ungültiger Variablenname „%1“</translation>
    </message>
    <message>
        <source>--suffix must not be empty</source>
        <translation>--suffix darf nicht leer sein</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be watched: %2</source>
        <translation>„%1“ kann nicht überwacht werden: %2</translation>
    </message>
    <message>
        <source>no line matches, or a failure</source>
        <translation>keine Zeile passt, oder ein Fehler</translation>
    </message>
    <message>
        <source>the command's own exit status, as each other not listed</source>
        <translation>der eigene Rückgabewert des Befehls, wie jeder andere nicht genannte</translation>
    </message>
    <message>
        <source>the command's own status 1, or a wrong argument</source>
        <translation>der eigene Rückgabewert 1 des Befehls, oder ein falsches Argument</translation>
    </message>
    <message>
        <source>the command did not end in time</source>
        <translation>der Befehl endete nicht rechtzeitig</translation>
    </message>
    <message>
        <source>the command cannot be run</source>
        <translation>der Befehl kann nicht ausgeführt werden</translation>
    </message>
    <message>
        <source>the command is not found</source>
        <translation>der Befehl wird nicht gefunden</translation>
    </message>
    <message>
        <source>The key of the item that insert or find works on.</source>
        <translation>Der Schlüssel des Eintrags, mit dem insert oder find arbeitet.</translation>
    </message>
    <message>
        <source>The value to format.</source>
        <translation>Der zu formatierende Wert.</translation>
    </message>
    <message>
        <source>usage: %1 %2 ... (each with --help)</source>
        <translation>Aufruf: %1 %2 ... (jeweils mit --help)</translation>
    </message>
    <message>
        <source>a user id</source>
        <translation>eine Benutzerkennung</translation>
    </message>
</context>
</TS>
