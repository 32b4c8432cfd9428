<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="13"/>
        <source>Splits a command line into words as a shell would, one a line.</source>
        <translation>Zerlegt eine Befehlszeile wie eine Shell in Wörter, eines je Zeile.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="15"/>
        <source>Expand ~ and ~user to home directories.</source>
        <translation>~ und ~Benutzer zu Persönlichen Ordnern erweitern.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="17"/>
        <source>Fail when the command line needs a real shell.</source>
        <translation>Fehlschlagen, wenn die Befehlszeile eine echte Shell braucht.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="20"/>
        <source>The command line to split.</source>
        <translation>Die zu zerlegende Befehlszeile.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="27"/>
        <source>split takes exactly one command line</source>
        <translation>split erwartet genau eine Befehlszeile</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="39"/>
        <source>unterminated quote, trailing backslash or malformed $&apos;...&apos; escape</source>
        <translation>nicht geschlossenes Anführungszeichen, Backslash am Ende oder fehlerhafte $&apos;...&apos;-Maskierung</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="41"/>
        <source>the command line needs a shell: it uses a shell meta character or assigns a variable</source>
        <translation>die Befehlszeile braucht eine Shell: sie enthält ein Shell-Metazeichen oder weist eine Variable zu</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/splitcommand.cpp" line="52"/>
        <source>Splits a command line into words as a shell would.</source>
        <translation>Zerlegt eine Befehlszeile wie eine Shell in Wörter.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/quotecommand.cpp" line="13"/>
        <source>Quotes the arguments for a shell and prints them as one command line.</source>
        <translation>Maskiert die Argumente für eine Shell und gibt sie als eine Befehlszeile aus.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/quotecommand.cpp" line="15"/>
        <source>The words to quote (after -- when one starts with a dash).</source>
        <translation>Die zu maskierenden Wörter (nach --, wenn eines mit einem Bindestrich beginnt).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/quotecommand.cpp" line="28"/>
        <source>Quotes arguments into one command line for a shell.</source>
        <translation>Maskiert Argumente zu einer Befehlszeile für eine Shell.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="13"/>
        <source>Expands the macros %x, %name and %{name} of a template. When every name is a single character, %xy is the macro x followed by y.</source>
        <translation>Ersetzt die Makros %x, %name und %{name} einer Vorlage. Wenn jeder Name aus einem einzigen Zeichen besteht, ist %xy das Makro x gefolgt von y.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="16"/>
        <source>Treat the template as a shell command line and quote every value for the place where it stands.</source>
        <translation>Die Vorlage als Shell-Befehlszeile behandeln und jeden Wert passend zu seiner Stelle maskieren.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="19"/>
        <source>The text with macros.</source>
        <translation>Der Text mit Makros.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="20"/>
        <source>The macros, as NAME=VALUE.</source>
        <translation>Die Makros, als NAME=WERT.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="28"/>
        <source>expand needs a template</source>
        <translation>expand braucht eine Vorlage</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="38"/>
        <source>&quot;%1&quot; is not of the form NAME=VALUE</source>
        <translation>„%1“ hat nicht die Form NAME=WERT</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="55"/>
        <source>the template is not a complete shell command line, or a value stands where no quoting is safe</source>
        <translation>die Vorlage ist keine vollständige Shell-Befehlszeile, oder ein Wert steht, wo keine Quotierung sicher ist</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/expandcommand.cpp" line="67"/>
        <source>Expands the macros of a template, optionally for a shell.</source>
        <translation>Ersetzt die Makros einer Vorlage, wahlweise für eine Shell.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="18"/>
        <source>Shows an account: ids, home directory, shell, full name and groups.</source>
        <translation>Zeigt ein Benutzerkonto: Kennungen, Persönlichen Ordner, Shell, vollständigen Namen und Gruppen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="20"/>
        <source>The login name or user id; the current user when omitted.</source>
        <translation>Der Anmeldename oder die Benutzerkennung; ohne Angabe der aktuelle Benutzer.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="28"/>
        <source>user takes at most one name</source>
        <translation>user erwartet höchstens einen Namen</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="40"/>
        <source>unknown user &quot;%1&quot;</source>
        <translation>unbekannter Benutzer „%1“</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="43"/>
        <source>the current user has no account record</source>
        <translation>für den aktuellen Benutzer gibt es keinen Kontoeintrag</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="52"/>
        <source>Login name</source>
        <translation>Anmeldename</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="53"/>
        <source>User id</source>
        <translation>Benutzerkennung</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="54"/>
        <source>Group id</source>
        <translation>Gruppenkennung</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="55"/>
        <source>Home</source>
        <translation>Persönlicher Ordner</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="56"/>
        <source>Shell</source>
        <translation>Shell</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="58"/>
        <source>Groups</source>
        <translation>Gruppen</translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="59"/>
        <source>%n group(s)</source>
        <translation>
            <numerusform>%n Gruppe</numerusform>
            <numerusform>%n Gruppen</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="70"/>
        <source>(unknown, user id %1)</source>
        <translation>(unbekannt, Benutzerkennung %1)</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="76"/>
        <source>Shows an account and its groups.</source>
        <translation>Zeigt ein Benutzerkonto und seine Gruppen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/usercommand.cpp" line="77"/>
        <source>Current user</source>
        <translation>Aktueller Benutzer</translation>
    </message>
</context>
</TS>
