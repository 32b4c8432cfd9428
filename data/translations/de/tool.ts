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
</context>
</TS>
