<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ZAboutLicense</name>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="29"/>
        <source>GPL v2</source>
        <comment>@item license (short name)</comment>
        <translation>GPL v2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="30"/>
        <source>GNU General Public License Version 2</source>
        <comment>@item license</comment>
        <translation>GNU General Public License Version 2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="32"/>
        <source>LGPL v2</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="33"/>
        <source>GNU Lesser General Public License Version 2</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="35"/>
        <source>BSD License</source>
        <comment>@item license (short name)</comment>
        <translation>BSD-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="36"/>
        <source>BSD License</source>
        <comment>@item license</comment>
        <translation>BSD-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="37"/>
        <source>Artistic License</source>
        <comment>@item license (short name)</comment>
        <translation>Artistic-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="38"/>
        <source>Artistic License</source>
        <comment>@item license</comment>
        <translation>Artistic-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="39"/>
        <source>GPL v3</source>
        <comment>@item license (short name)</comment>
        <translation>GPL v3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="40"/>
        <source>GNU General Public License Version 3</source>
        <comment>@item license</comment>
        <translation>GNU General Public License Version 3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="42"/>
        <source>LGPL v3</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="43"/>
        <source>GNU Lesser General Public License Version 3</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="45"/>
        <source>LGPL v2.1</source>
        <comment>@item license (short name)</comment>
        <translation>LGPL v2.1</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="46"/>
        <source>GNU Lesser General Public License Version 2.1</source>
        <comment>@item license</comment>
        <translation>GNU Lesser General Public License Version 2.1</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="48"/>
        <source>MIT License</source>
        <comment>@item license (short name)</comment>
        <translation>MIT-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="49"/>
        <source>MIT License</source>
        <comment>@item license</comment>
        <translation>MIT-Lizenz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="156"/>
        <source>Custom</source>
        <comment>@item license</comment>
        <translation>Benutzerdefiniert</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="158"/>
        <source>Not specified</source>
        <comment>@item license</comment>
        <translation>Nicht angegeben</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="186"/>
        <source>This program is distributed under the terms of the %1.</source>
        <translation>Dieses Programm wird unter den Bedingungen der %1 verbreitet.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/about/zaboutlicense.cpp" line="192"/>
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
</TS>
