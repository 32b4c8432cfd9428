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
</context>
</TS>
