<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZAboutData</name>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="458"/>
        <source>&lt;p&gt;Zavo is translated into many languages thanks to the work of the translation teams all over the world.&lt;/p&gt;&lt;p&gt;For more information on Zavo internationalization visit &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;&lt;/p&gt;</source>
        <comment>replace this with information about your translation team</comment>
        <translation>&lt;p&gt;Zavo ist dank der Arbeit der Übersetzungsteams auf der ganzen Welt in viele Sprachen übersetzt.&lt;/p&gt;&lt;p&gt;Weitere Informationen zur Internationalisierung von Zavo finden Sie unter &lt;a href="%1"&gt;%1&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ZAboutData CLI</name>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="548"/>
        <source>Show author information.</source>
        <translation>Informationen über die Autoren anzeigen.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="550"/>
        <source>Show license information.</source>
        <translation>Lizenzinformationen anzeigen.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="553"/>
        <source>The base file name of the desktop entry for this application.</source>
        <translation>Der Basis-Dateiname des Desktop-Eintrags dieser Anwendung.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="555"/>
        <source>file name</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="566"/>
        <source>This application was written by somebody who wants to remain anonymous.</source>
        <translation>Diese Anwendung wurde von jemandem geschrieben, der anonym bleiben möchte.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="569"/>
        <source>%1 was written by:</source>
        <translation>%1 wurde geschrieben von:</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="584"/>
        <source>Please use %1 to report bugs.</source>
        <translation>Bitte verwenden Sie %1, um Fehler zu melden.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutdata.cpp" line="587"/>
        <source>Please report bugs to %1.</source>
        <translation>Bitte melden Sie Fehler an %1.</translation>
    </message>
</context>
<context>
    <name>ZAboutLicense</name>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="31"/>
        <source>GPL v2</source>
        <comment>@item license (short name)</comment>
        <translation>GPL v2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="32"/>
        <source>GNU General Public License Version 2</source>
        <comment>@item license</comment>
        <translation>GNU General Public License Version 2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="34"/>
        <source>LGPL v2</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="35"/>
        <source>GNU Lesser General Public License Version 2</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="37"/>
        <source>BSD License</source>
        <comment>@item license (short name)</comment>
        <translation>BSD-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="38"/>
        <source>BSD License</source>
        <comment>@item license</comment>
        <translation>BSD-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="39"/>
        <source>Artistic License</source>
        <comment>@item license (short name)</comment>
        <translation>Artistic-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="40"/>
        <source>Artistic License</source>
        <comment>@item license</comment>
        <translation>Artistic-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="41"/>
        <source>GPL v3</source>
        <comment>@item license (short name)</comment>
        <translation>GPL v3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="42"/>
        <source>GNU General Public License Version 3</source>
        <comment>@item license</comment>
        <translation>GNU General Public License Version 3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="44"/>
        <source>LGPL v3</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="45"/>
        <source>GNU Lesser General Public License Version 3</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="47"/>
        <source>LGPL v2.1</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v2.1</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="48"/>
        <source>GNU Lesser General Public License Version 2.1</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 2.1</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="50"/>
        <source>MIT License</source>
        <comment>@item license (short name)</comment>
        <translation>MIT-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="51"/>
        <source>MIT License</source>
        <comment>@item license</comment>
        <translation>MIT-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="174"/>
        <source>Custom</source>
        <comment>@item license</comment>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="176"/>
        <source>Not specified</source>
        <comment>@item license</comment>
        <translation>Nicht angegeben</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="211"/>
        <source>This program is distributed under the terms of the %1.</source>
        <translation>Dieses Programm wird unter den Bedingungen der %1 verbreitet.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="217"/>
        <source>No licensing terms for this program have been specified.
Please check the documentation or the source for any
licensing terms.
</source>
        <translation>Für dieses Programm wurden keine Lizenzbedingungen angegeben.
Bitte prüfen Sie die Dokumentation oder den Quelltext
auf Lizenzbedingungen.
</translation>
    </message>
</context>
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="28"/>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="87"/>
        <source>Shows what a licence keyword resolves to.</source>
        <translation>Zeigt, wofür ein Lizenz-Stichwort steht.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="30"/>
        <source>The licence keyword, such as GPL-2.0-or-later or &quot;LGPL v2.1&quot;; several words are joined with spaces.</source>
        <translation>Das Lizenz-Stichwort, etwa GPL-2.0-or-later oder „LGPL v2.1“; mehrere Wörter werden mit Leerzeichen verbunden.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="34"/>
        <source>How many lines of the licence text to show (default 8).</source>
        <translation>Wie viele Zeilen des Lizenztextes angezeigt werden (Vorgabe 8).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="43"/>
        <source>license needs a keyword</source>
        <translation>license braucht ein Stichwort</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="54"/>
        <source>(none)</source>
        <translation>(keine)</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="57"/>
        <source>this and later versions</source>
        <translation>diese und spätere Versionen</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="58"/>
        <source>this version only</source>
        <translation>nur diese Version</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="60"/>
        <source>Key</source>
        <translation>Schlüssel</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="62"/>
        <source>Versions</source>
        <translation>Versionen</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="63"/>
        <source>SPDX</source>
        <translation>SPDX</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="64"/>
        <source>Short name</source>
        <translation>Kurzname</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="65"/>
        <source>Full name</source>
        <translation>Vollständiger Name</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/licensecommand.cpp" line="76"/>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Add &quot;+&quot; or &quot;-or-later&quot; when later versions apply too. Case, spaces, dots and dashes do not matter.</source>
        <translation>Hängen Sie „+“ oder „-or-later“ an, wenn auch spätere Versionen gelten. Groß- und Kleinschreibung, Leerzeichen, Punkte und Bindestriche spielen keine Rolle.</translation>
    </message>
    <message>
        <source>List the known licence keywords.</source>
        <translation>Die bekannten Lizenz-Stichwörter auflisten.</translation>
    </message>
    <message>
        <source>--list takes no keyword</source>
        <translation>--list erwartet kein Stichwort</translation>
    </message>
    <message>
        <source>unknown licence keyword &quot;%1&quot;; &quot;zcommons license --list&quot; lists the keywords</source>
        <translation>unbekanntes Lizenz-Stichwort „%1“; „zcommons license --list“ listet die Stichwörter auf</translation>
    </message>
</context>
</TS>
