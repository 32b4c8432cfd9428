<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/fuzzycommand.cpp" line="25"/>
        <source>The characters to look for, in order.</source>
        <translation>Die gesuchten Zeichen, in ihrer Reihenfolge.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/fuzzycommand.cpp" line="32"/>
        <source>fuzzy takes exactly one pattern</source>
        <translation>fuzzy erwartet genau ein Muster</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/fuzzycommand.cpp" line="38"/>
        <location filename="../../../src/tools/zcommons/fuzzycommand.cpp" line="56"/>
        <source>cannot read standard input: %1</source>
        <translation>Die Standardeingabe kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/fuzzycommand.cpp" line="71"/>
        <source>Filters and ranks lines of standard input by a fuzzy pattern.</source>
        <translation>Filtert und ordnet Zeilen der Standardeingabe nach einem unscharfen Muster.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/randomcommand.cpp" line="13"/>
        <source>Prints a string of random letters and digits (not for passwords or keys).</source>
        <translation>Gibt eine Zeichenkette aus zufälligen Buchstaben und Ziffern aus (nicht für Passwörter oder Schlüssel).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/randomcommand.cpp" line="14"/>
        <source>The number of characters, 1 or more.</source>
        <translation>Die Anzahl der Zeichen, 1 oder mehr.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/randomcommand.cpp" line="21"/>
        <source>random takes exactly one length</source>
        <translation>random erwartet genau eine Länge</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/randomcommand.cpp" line="34"/>
        <source>Prints a random alphanumeric string.</source>
        <translation>Gibt eine zufällige alphanumerische Zeichenkette aus.</translation>
    </message>
    <message>
        <source>Prints the lines of standard input that match the pattern, best first, each after its score and a tab. Exits with 1 when no line matches.</source>
        <translation>Gibt die Zeilen der Standardeingabe aus, die zum Muster passen, die besten zuerst, jeweils nach ihrer Bewertung und einem Tabulator. Endet mit 1, wenn keine Zeile passt.</translation>
    </message>
    <message>
        <source>the length</source>
        <translation>die Länge</translation>
    </message>
</context>
</TS>
