<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="80"/>
        <source>invalid value &quot;%1&quot; for --%2</source>
        <translation>ungültiger Wert „%1“ für --%2</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="88"/>
        <source>The locale to format with (default: the system&apos;s).</source>
        <translation>Die Locale, mit der formatiert wird (Vorgabe: die des Systems).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="89"/>
        <source>name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="105"/>
        <source>exactly one argument expected; see --help</source>
        <translation>genau ein Argument erwartet; siehe --help</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="155"/>
        <source>&quot;%1&quot; is not a number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="177"/>
        <source>Decimal places, from 0 to %1.</source>
        <translation>Nachkommastellen, von 0 bis %1.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="177"/>
        <source>N</source>
        <translation>N</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="184"/>
        <source>Formats a size in bytes.</source>
        <translation>Formatiert eine Größe in Bytes.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="187"/>
        <source>Units: %1.</source>
        <translation>Einheiten: %1.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="188"/>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="220"/>
        <source>dialect</source>
        <translation>Dialekt</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="189"/>
        <source>Unit: %1.</source>
        <translation>Einheit: %1.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="190"/>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="214"/>
        <source>unit</source>
        <translation>Einheit</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="210"/>
        <source>Formats a value with a unit and a prefix.</source>
        <translation>Formatiert einen Wert mit Einheit und Präfix.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="213"/>
        <source>Unit: %1, or any other text.</source>
        <translation>Einheit: %1 oder ein beliebiger anderer Text.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="216"/>
        <source>Prefix: %1.</source>
        <translation>Präfix: %1.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="217"/>
        <source>prefix</source>
        <translation>Präfix</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="219"/>
        <source>Prefixes: %1 (default: metric).</source>
        <translation>Präfixe: %1 (Vorgabe: metric).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="244"/>
        <source>Formats a duration in clock form.</source>
        <translation>Formatiert eine Dauer in Uhrzeitform.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="245"/>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="268"/>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="285"/>
        <source>The duration in milliseconds.</source>
        <translation>Die Dauer in Millisekunden.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="246"/>
        <source>Write unit letters (1h02m03s).</source>
        <translation>Mit Einheitenbuchstaben schreiben (1h02m03s).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="247"/>
        <source>Show milliseconds.</source>
        <translation>Millisekunden anzeigen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="248"/>
        <source>Hide the seconds.</source>
        <translation>Die Sekunden ausblenden.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="249"/>
        <source>Count the hours as minutes.</source>
        <translation>Die Stunden als Minuten zählen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="267"/>
        <source>Formats a duration as a decimal amount of its largest unit.</source>
        <translation>Formatiert eine Dauer als Dezimalzahl ihrer größten Einheit.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="284"/>
        <source>Formats a duration in words.</source>
        <translation>Formatiert eine Dauer in Worten.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="297"/>
        <source>Formats a date or a date and time relative to now.</source>
        <translation>Formatiert ein Datum oder Datum mit Uhrzeit relativ zu jetzt.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="298"/>
        <source>An ISO 8601 date (2024-05-17) or local date and time (2024-05-17T10:30).</source>
        <translation>Ein Datum nach ISO 8601 (2024-05-17) oder ein lokales Datum mit Uhrzeit (2024-05-17T10:30).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="300"/>
        <source>Date format: %1 (default: short).</source>
        <translation>Datumsformat: %1 (Vorgabe: short).</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="301"/>
        <source>format</source>
        <translation>Format</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="312"/>
        <source>&quot;%1&quot; is not a date and time</source>
        <translation>„%1“ ist kein Datum mit Uhrzeit</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="319"/>
        <source>&quot;%1&quot; is not a date</source>
        <translation>„%1“ ist kein Datum</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="347"/>
        <source>unknown format action &quot;%1&quot;; %2</source>
        <translation>unbekannte Formatierungsaktion „%1“; %2</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/formatcommand.cpp" line="352"/>
        <source>Formats sizes, values, durations and dates for people to read.</source>
        <translation>Formatiert Größen, Werte, Zeitdauern und Daten lesbar für Menschen.</translation>
    </message>
    <message>
        <source>unknown locale &quot;%1&quot;</source>
        <translation>unbekanntes Gebietsschema „%1“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a finite number</source>
        <translation>„%1“ ist keine endliche Zahl</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is out of range: give a number from %2 to %3</source>
        <translation>„%1“ liegt außerhalb des Bereichs: Geben Sie eine Zahl von %2 bis %3 an</translation>
    </message>
    <message>
        <source>the duration in milliseconds</source>
        <translation>die Dauer in Millisekunden</translation>
    </message>
    <message>
        <source>The size in bytes.</source>
        <translation>Die Größe in Byte.</translation>
    </message>
    <message>
        <source>The value.</source>
        <translation>Der Wert.</translation>
    </message>
    <message>
        <source>Actions:</source>
        <translation>Aktionen:</translation>
    </message>
    <message>
        <source>&quot;%1 ACTION --help&quot; shows the options of an action.</source>
        <translation>„%1 AKTION --help“ zeigt die Optionen einer Aktion.</translation>
    </message>
</context>
<context>
    <name>ZFormat</name>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="23"/>
        <source>%1 B</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 B</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="24"/>
        <source>%1 KiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 KiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="25"/>
        <source>%1 MiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 MiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="26"/>
        <source>%1 GiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 GiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="27"/>
        <source>%1 TiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 TiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="28"/>
        <source>%1 PiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 PiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="29"/>
        <source>%1 EiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 EiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="30"/>
        <source>%1 ZiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 ZiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="31"/>
        <source>%1 YiB</source>
        <comment>IECBinaryDialect</comment>
        <translation>%1 YiB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="34"/>
        <source>%1 B</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 B</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="35"/>
        <source>%1 KB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 KB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="36"/>
        <source>%1 MB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="37"/>
        <source>%1 GB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 GB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="38"/>
        <source>%1 TB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 TB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="39"/>
        <source>%1 PB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 PB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="40"/>
        <source>%1 EB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 EB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="41"/>
        <source>%1 ZB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 ZB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="42"/>
        <source>%1 YB</source>
        <comment>JEDECBinaryDialect</comment>
        <translation>%1 YB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="45"/>
        <source>%1 B</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 B</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="46"/>
        <source>%1 kB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 kB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="47"/>
        <source>%1 MB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 MB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="48"/>
        <source>%1 GB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 GB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="49"/>
        <source>%1 TB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 TB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="50"/>
        <source>%1 PB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 PB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="51"/>
        <source>%1 EB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 EB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="52"/>
        <source>%1 ZB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 ZB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="53"/>
        <source>%1 YB</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 YB</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="70"/>
        <source>y</source>
        <comment>SI prefix for 10^⁻24</comment>
        <translation>y</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="71"/>
        <source>z</source>
        <comment>SI prefix for 10^⁻21</comment>
        <translation>z</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="72"/>
        <source>a</source>
        <comment>SI prefix for 10^⁻18</comment>
        <translation>a</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="73"/>
        <source>f</source>
        <comment>SI prefix for 10^⁻15</comment>
        <translation>f</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="74"/>
        <source>p</source>
        <comment>SI prefix for 10^⁻12</comment>
        <translation>p</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="75"/>
        <source>n</source>
        <comment>SI prefix for 10^⁻9</comment>
        <translation>n</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="76"/>
        <source>µ</source>
        <comment>SI prefix for 10^⁻6</comment>
        <translation>µ</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="77"/>
        <source>m</source>
        <comment>SI prefix for 10^⁻3</comment>
        <translation>m</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="78"/>
        <source>c</source>
        <comment>SI prefix for 10^⁻2</comment>
        <translation>c</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="79"/>
        <source>d</source>
        <comment>SI prefix for 10^⁻1</comment>
        <translation>d</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="81"/>
        <source>da</source>
        <comment>SI prefix for 10^1</comment>
        <translation>da</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="82"/>
        <source>h</source>
        <comment>SI prefix for 10^2</comment>
        <translation>h</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="83"/>
        <source>k</source>
        <comment>SI prefix for 10^3</comment>
        <translation>k</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="84"/>
        <source>Ki</source>
        <comment>IEC binary prefix for 2^10</comment>
        <translation>Ki</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="85"/>
        <source>M</source>
        <comment>SI prefix for 10^6</comment>
        <translation>M</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="86"/>
        <source>Mi</source>
        <comment>IEC binary prefix for 2^20</comment>
        <translation>Mi</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="87"/>
        <source>G</source>
        <comment>SI prefix for 10^9</comment>
        <translation>G</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="88"/>
        <source>Gi</source>
        <comment>IEC binary prefix for 2^30</comment>
        <translation>Gi</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="89"/>
        <source>T</source>
        <comment>SI prefix for 10^12</comment>
        <translation>T</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="90"/>
        <source>Ti</source>
        <comment>IEC binary prefix for 2^40</comment>
        <translation>Ti</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="91"/>
        <source>P</source>
        <comment>SI prefix for 10^15</comment>
        <translation>P</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="92"/>
        <source>Pi</source>
        <comment>IEC binary prefix for 2^50</comment>
        <translation>Pi</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="93"/>
        <source>E</source>
        <comment>SI prefix for 10^18</comment>
        <translation>E</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="94"/>
        <source>Ei</source>
        <comment>IEC binary prefix for 2^60</comment>
        <translation>Ei</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="95"/>
        <source>Z</source>
        <comment>SI prefix for 10^21</comment>
        <translation>Z</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="96"/>
        <source>Zi</source>
        <comment>IEC binary prefix for 2^70</comment>
        <translation>Zi</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="97"/>
        <source>Y</source>
        <comment>SI prefix for 10^24</comment>
        <translation>Y</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="98"/>
        <source>Yi</source>
        <comment>IEC binary prefix for 2^80</comment>
        <translation>Yi</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="170"/>
        <source>%1 %2</source>
        <comment>no Prefix</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="185"/>
        <source>%1 %2%3</source>
        <comment>MetricBinaryDialect</comment>
        <translation>%1 %2%3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="259"/>
        <source>bit</source>
        <comment>Symbol of binary digit</comment>
        <translation>bit</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="262"/>
        <source>B</source>
        <comment>Symbol of byte</comment>
        <translation>B</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="265"/>
        <source>m</source>
        <comment>Symbol of meter</comment>
        <translation>m</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="268"/>
        <source>Hz</source>
        <comment>Symbol of hertz</comment>
        <translation>Hz</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="313"/>
        <source>%1m%2.%3s</source>
        <translation>%1m%2,%3s</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="313"/>
        <source>%1:%2.%3</source>
        <translation>%1:%2,%3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="318"/>
        <source>%1m%2s</source>
        <translation>%1m%2s</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="318"/>
        <location filename="../../../src/lib/text/zformat.cpp" line="323"/>
        <source>%1:%2</source>
        <translation>%1:%2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="323"/>
        <source>%1h%2m</source>
        <translation>%1h%2m</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="328"/>
        <source>%1h%2m%3.%4s</source>
        <translation>%1h%2m%3,%4s</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="328"/>
        <source>%1:%2:%3.%4</source>
        <translation>%1:%2:%3,%4</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="334"/>
        <source>%1h%2m%3s</source>
        <translation>%1h%2m%3s</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="334"/>
        <source>%1:%2:%3</source>
        <translation>%1:%2:%3</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="346"/>
        <source>%1 days</source>
        <translation>%1 Tage</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="349"/>
        <source>%1 hours</source>
        <translation>%1 Stunden</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="352"/>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="355"/>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="357"/>
        <source>%n millisecond(s)</source>
        <translation>
            <numerusform>%n Millisekunde</numerusform>
            <numerusform>%n Millisekunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="382"/>
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n Tag</numerusform>
            <numerusform>%n Tage</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="385"/>
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="388"/>
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="391"/>
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="394"/>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="412"/>
        <source>Invalid date</source>
        <comment>used when a relative date string can&apos;t be generated because the date is invalid</comment>
        <translation>Ungültiges Datum</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="418"/>
        <source>Two days ago</source>
        <translation>Vorgestern</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="420"/>
        <source>Yesterday</source>
        <translation>Gestern</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="422"/>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="424"/>
        <source>Tomorrow</source>
        <translation>Morgen</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="426"/>
        <source>In two days</source>
        <translation>Übermorgen</translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="441"/>
        <source>Just now</source>
        <translation>Gerade eben</translation>
    </message>
    <message numerus="yes">
        <location filename="../../../src/lib/text/zformat.cpp" line="445"/>
        <source>%n minute(s) ago</source>
        <translation>
            <numerusform>Vor %n Minute</numerusform>
            <numerusform>Vor %n Minuten</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../../src/lib/text/zformat.cpp" line="453"/>
        <source>%1 at %2</source>
        <translation>%1 um %2</translation>
    </message>
</context>
</TS>
