<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="61"/>
        <source>the cache cannot be read</source>
        <translation>der Zwischenspeicher kann nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="68"/>
        <source>Total size:      %1 bytes</source>
        <translation>Gesamtgröße:     %1 Byte</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="69"/>
        <source>Free size:       %1 bytes</source>
        <translation>Frei:            %1 Byte</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="71"/>
        <source>Page size:       %1 bytes</source>
        <translation>Seitengröße:     %1 Byte</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="72"/>
        <source>Pages free:      %1 of %2</source>
        <translation>Freie Seiten:    %1 von %2</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="73"/>
        <source>Entries:         %1</source>
        <translation>Einträge:        %1</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="75"/>
        <source>Eviction policy: %1</source>
        <translation>Verdrängung:     %1</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="76"/>
        <source>Timestamp:       %1 (%2)</source>
        <translation>Zeitstempel:     %1 (%2)</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="83"/>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="171"/>
        <source>Shows and changes a shared data cache.</source>
        <translation>Zeigt und ändert einen gemeinsamen Datenzwischenspeicher.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="84"/>
        <source>The name of the cache.</source>
        <translation>Der Name des Zwischenspeichers.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="86"/>
        <source>stats, insert KEY (value from standard input), find KEY (value to standard output), clear or delete.</source>
        <translation>stats, insert SCHLÜSSEL (Wert von der Standardeingabe), find SCHLÜSSEL (Wert auf die Standardausgabe), clear oder delete.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="90"/>
        <source>The size in bytes of a cache that insert creates.</source>
        <translation>Die Größe in Byte eines Zwischenspeichers, den insert anlegt.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="94"/>
        <source>The expected item size in bytes of a cache that insert creates.</source>
        <translation>Die erwartete Eintragsgröße in Byte eines Zwischenspeichers, den insert anlegt.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="105"/>
        <source>cache needs a cache name and an action</source>
        <translation>cache braucht den Namen eines Zwischenspeichers und eine Aktion</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="113"/>
        <source>unknown cache action &quot;%1&quot;</source>
        <translation>unbekannte Aktion „%1“ für cache</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="116"/>
        <source>%1 needs exactly one key</source>
        <translation>%1 braucht genau einen Schlüssel</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="117"/>
        <source>%1 takes no further arguments</source>
        <translation>%1 nimmt keine weiteren Argumente</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="130"/>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="137"/>
        <source>there is no cache named &quot;%1&quot;</source>
        <translation>es gibt keinen Zwischenspeicher namens „%1“</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="133"/>
        <source>cannot delete %1</source>
        <translation>%1 kann nicht gelöscht werden</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="147"/>
        <source>the cache cannot be cleared</source>
        <translation>der Zwischenspeicher kann nicht geleert werden</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="152"/>
        <source>cannot read standard input</source>
        <translation>die Standardeingabe kann nicht gelesen werden</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="155"/>
        <source>&quot;%1&quot; could not be stored</source>
        <translation>„%1“ konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="160"/>
        <source>&quot;%1&quot; could only be kept in memory of this process, not in the cache file %2</source>
        <translation>„%1“ konnte nur im Speicher dieses Prozesses abgelegt werden, nicht in der Zwischenspeicherdatei %2</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/cachecommand.cpp" line="161"/>
        <source>&quot;%1&quot; is not in the cache</source>
        <translation>„%1“ ist nicht im Zwischenspeicher</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot name a cache file</source>
        <translation>„%1“ kann keine Zwischenspeicherdatei benennen</translation>
    </message>
</context>
</TS>
