<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZCommonsTool</name>
    <message>
        <source>Copies a file to its backup, replacing an older one, or to backup 1 of a numbered series.</source>
        <translation>Kopiert eine Datei in ihre Sicherung und ersetzt dabei eine ältere, oder in Sicherung 1 einer nummerierten Reihe.</translation>
    </message>
    <message>
        <source>The file to back up.</source>
        <translation>Die zu sichernde Datei.</translation>
    </message>
    <message>
        <source>Put the backup into this directory instead of beside the file.</source>
        <translation>Die Sicherung in diesen Ordner legen statt neben die Datei.</translation>
    </message>
    <message>
        <source>Append this to the backup's name (default: ~).</source>
        <translation>Dies an den Namen der Sicherung anhängen (Vorgabe: ~).</translation>
    </message>
    <message>
        <source>Keep a series of at most N numbered backups, 1 the newest, moving the older ones up.</source>
        <translation>Eine Reihe von höchstens N nummerierten Sicherungen führen, 1 die neueste; die älteren rücken eine Nummer auf.</translation>
    </message>
    <message>
        <source>backup takes exactly one file</source>
        <translation>backup erwartet genau eine Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation>„%1“ ist keine Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a directory</source>
        <translation>„%1“ ist kein Ordner</translation>
    </message>
    <message>
        <source>cannot back up &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>„%1“ kann nicht nach „%2“ gesichert werden</translation>
    </message>
    <message>
        <source>Makes a backup copy of a file.</source>
        <translation>Legt eine Sicherungskopie einer Datei an.</translation>
    </message>
    <message>
        <source>Proposes a new name for a file: &quot;name (1).ext&quot;, then &quot;name (2).ext&quot; and so on.</source>
        <translation>Schlägt einen neuen Namen für eine Datei vor: „name (1).ext“, dann „name (2).ext“ und so weiter.</translation>
    </message>
    <message>
        <source>The file name to start from.</source>
        <translation>Der Dateiname, von dem ausgegangen wird.</translation>
    </message>
    <message>
        <source>Propose a name that no entry of this directory has yet.</source>
        <translation>Einen Namen vorschlagen, den noch kein Eintrag dieses Ordners trägt.</translation>
    </message>
    <message>
        <source>suggest-name takes exactly one name</source>
        <translation>suggest-name erwartet genau einen Namen</translation>
    </message>
    <message>
        <source>Proposes a new, unused name for a file.</source>
        <translation>Schlägt einen neuen, unbenutzten Namen für eine Datei vor.</translation>
    </message>
    <message>
        <source>none (no lock file)</source>
        <translation>keiner (keine Sperrdatei)</translation>
    </message>
    <message>
        <source>process %1 on host %2, which cannot be checked from here</source>
        <translation>Prozess %1 auf Rechner %2, der sich von hier aus nicht prüfen lässt</translation>
    </message>
    <message>
        <source>running (process %1)</source>
        <translation>läuft (Prozess %1)</translation>
    </message>
    <message>
        <source>ended (process %1)</source>
        <translation>beendet (Prozess %1)</translation>
    </message>
    <message>
        <source>Lists auto-save files that applications left behind, with their documents and whether their owners still run. Nothing is opened or changed.</source>
        <translation>Listet automatische Sicherungsdateien auf, die Anwendungen hinterlassen haben, mit ihren Dokumenten und ob ihre Besitzer noch laufen. Nichts wird geöffnet oder verändert.</translation>
    </message>
    <message>
        <source>The application whose files to list; all applications when omitted.</source>
        <translation>Die Anwendung, deren Dateien aufgelistet werden; ohne Angabe alle Anwendungen.</translation>
    </message>
    <message>
        <source>stale-files takes at most one application name</source>
        <translation>stale-files erwartet höchstens einen Anwendungsnamen</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Anwendung</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Dokument</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Besitzer</translation>
    </message>
    <message>
        <source>No stale files.</source>
        <translation>Keine verwaisten Dateien.</translation>
    </message>
    <message>
        <source>Lists auto-save files left behind by applications.</source>
        <translation>Listet verwaiste automatische Sicherungsdateien von Anwendungen auf.</translation>
    </message>
</context>
</TS>
