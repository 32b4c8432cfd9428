<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1">
<context>
    <name>ZCommonsTool</name>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="13"/>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="13"/>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="20"/>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="20"/>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="20"/>
        <source>VERSION</source>
        <translation>VERSION</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="21"/>
        <source>STATIC</source>
        <translation>STATISCH</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="21"/>
        <source>ENABLED</source>
        <translation>AKTIVIERT</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="21"/>
        <source>FILE</source>
        <translation>DATEI</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="45"/>
        <source>Lists the plug-ins of a plug-in directory, such as zw6/parts, found in the library paths and among the static plug-ins.</source>
        <translation>Listet die Plugins eines Plugin-Verzeichnisses wie zw6/parts auf, die in den Bibliothekspfaden und unter den statischen Plugins gefunden werden.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="48"/>
        <source>Show only the plug-in with this id.</source>
        <translation>Nur das Plugin mit dieser Kennung anzeigen.</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="57"/>
        <source>plugins takes one plug-in directory</source>
        <translation>plugins erwartet genau ein Plugin-Verzeichnis</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="65"/>
        <source>no plug-in with the id &quot;%1&quot; in &quot;%2&quot;</source>
        <translation>kein Plugin mit der Kennung „%1“ in „%2“</translation>
    </message>
    <message>
        <location filename="../../../src/tools/zcommons/pluginscommand.cpp" line="76"/>
        <source>Lists the plug-ins of a plug-in directory.</source>
        <translation>Listet die Plugins eines Plugin-Verzeichnisses auf.</translation>
    </message>
    <message>
        <source>no plug-in directory &quot;%1&quot; in Qt&apos;s library paths (%2)</source>
        <translation>kein Plugin-Verzeichnis „%1“ in den Bibliothekspfaden von Qt (%2)</translation>
    </message>
    <message>
        <source>; to list the folder &quot;%1&quot;, give its absolute path</source>
        <translation>; um den Ordner „%1“ aufzulisten, geben Sie seinen absoluten Pfad an</translation>
    </message>
    <message>
        <source>The plug-in directory, or an absolute path of a folder whose plug-ins to list.</source>
        <translation>Das Plugin-Verzeichnis oder der absolute Pfad eines Ordners, dessen Plugins aufgelistet werden sollen.</translation>
    </message>
    <message>
        <source>there is no folder &quot;%1&quot;</source>
        <translation>es gibt keinen Ordner „%1“</translation>
    </message>
</context>
<context>
    <name>ZPluginFactory</name>
    <message>
        <location filename="../../../src/lib/plugin/zpluginfactory.cpp" line="13"/>
        <source>Could not find plugin %1</source>
        <translation>Das Plugin %1 wurde nicht gefunden</translation>
    </message>
    <message>
        <location filename="../../../src/lib/plugin/zpluginfactory.cpp" line="14"/>
        <source>Could not load plugin from %1: %2</source>
        <translation>Das Plugin konnte nicht aus %1 geladen werden: %2</translation>
    </message>
    <message>
        <location filename="../../../src/lib/plugin/zpluginfactory.cpp" line="15"/>
        <source>The library %1 does not offer a ZPluginFactory.</source>
        <translation>Die Bibliothek %1 bietet keine ZPluginFactory an.</translation>
    </message>
    <message>
        <location filename="../../../src/lib/plugin/zpluginfactory.cpp" line="16"/>
        <source>Could not create a %1 instance from %2</source>
        <translation>Aus %2 konnte keine Instanz von %1 erzeugt werden</translation>
    </message>
</context>
</TS>
