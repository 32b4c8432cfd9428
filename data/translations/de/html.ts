<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="14"/>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="54"/>
        <source>Converts plain text read from standard input to HTML.</source>
        <translation>Wandelt von der Standardeingabe gelesenen Klartext in HTML um.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="16"/>
        <source>Keep spaces and tabs visible.</source>
        <translation>Leerzeichen und Tabulatoren sichtbar erhalten.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="17"/>
        <source>Replace smileys by emoji.</source>
        <translation>Smileys durch Emoji ersetzen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="19"/>
        <source>Make no links of URLs, addresses or numbers.</source>
        <translation>Keine Verweise aus URLs, Adressen oder Nummern erzeugen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="21"/>
        <source>Render *bold*, _underlined_, /italic/ and -struck- text.</source>
        <translation>*Fetten*, _unterstrichenen_, /kursiven/ und -durchgestrichenen- Text darstellen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="22"/>
        <source>Make links of telephone numbers.</source>
        <translation>Verweise aus Telefonnummern erzeugen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/htmlcommand.cpp" line="29"/>
        <source>html takes no arguments; it reads the text from standard input</source>
        <translation>html nimmt keine Argumente an; es liest den Text von der Standardeingabe</translation>
    </message>
</context>
</TS>
