<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>ZCommonsTool</name>
    <message>
        <source>Watches files and directories and prints a line for each change until interrupted: &quot;dirty PATH&quot;, &quot;created PATH&quot; or &quot;deleted PATH&quot;.</source>
        <translation>Überwacht Dateien und Ordner und gibt bis zur Unterbrechung für jede Änderung eine Zeile aus: „dirty PFAD“, „created PFAD“ oder „deleted PFAD“.</translation>
    </message>
    <message>
        <source>A file or directory to watch; it need not exist yet.</source>
        <translation>Eine zu überwachende Datei oder ein zu überwachender Ordner; sie müssen noch nicht vorhanden sein.</translation>
    </message>
    <message>
        <source>Watch the paths as directories, also those that do not exist yet (existing directories always are).</source>
        <translation>Die Pfade als Ordner überwachen, auch noch nicht vorhandene (vorhandene Ordner werden es immer).</translation>
    </message>
    <message>
        <source>Also watch the files that are in the directories now.</source>
        <translation>Auch die Dateien überwachen, die jetzt in den Ordnern liegen.</translation>
    </message>
    <message>
        <source>Also watch the subdirectories that are in them now, recursively.</source>
        <translation>Auch die Unterordner überwachen, die jetzt darin liegen, rekursiv.</translation>
    </message>
    <message>
        <source>How to watch: Stat (polling) or QFSWatch (the kernel notifies; the default).</source>
        <translation>Art der Überwachung: Stat (regelmäßiges Abfragen) oder QFSWatch (der Kernel meldet; die Vorgabe).</translation>
    </message>
    <message>
        <source>method</source>
        <translation>Methode</translation>
    </message>
    <message>
        <source>watch needs at least one path</source>
        <translation>watch erwartet mindestens einen Pfad</translation>
    </message>
    <message>
        <source>unknown method &quot;%1&quot;; use Stat or QFSWatch</source>
        <translation>unbekannte Methode „%1“; verwenden Sie Stat oder QFSWatch</translation>
    </message>
    <message>
        <source>cannot handle interruption</source>
        <translation>Unterbrechungen können nicht behandelt werden</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be watched</source>
        <translation>„%1“ kann nicht überwacht werden</translation>
    </message>
    <message>
        <source>Prints the changes of files and directories as they happen.</source>
        <translation>Gibt die Änderungen von Dateien und Ordnern aus, sobald sie geschehen.</translation>
    </message>
    <message>
        <source>Shows the file system of each path: NFS, SMB, FAT, RAMFS, NTFS, ExFAT, FUSE or Other, as the network-mount settings or else the kernel tell.</source>
        <translation>Zeigt das Dateisystem jedes Pfads: NFS, SMB, FAT, RAMFS, NTFS, ExFAT, FUSE oder Andere, wie es die Einstellungen der Netzwerkeinhängungen oder sonst der Kernel angeben.</translation>
    </message>
    <message>
        <source>An existing file or directory.</source>
        <translation>Eine vorhandene Datei oder ein vorhandener Ordner.</translation>
    </message>
    <message>
        <source>fstype needs at least one path</source>
        <translation>fstype erwartet mindestens einen Pfad</translation>
    </message>
    <message>
        <source>the file system of &quot;%1&quot; cannot be read</source>
        <translation>das Dateisystem von „%1“ kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Shows the kind of file system that paths lie on.</source>
        <translation>Zeigt die Art des Dateisystems, auf dem Pfade liegen.</translation>
    </message>
    <message>
        <source>Home file system</source>
        <translation>Dateisystem des Benutzerordners</translation>
    </message>
    <message numerus="yes">
        <source>Watching %n path(s) with %1; interrupt to stop.</source>
        <translation>
            <numerusform>Überwache %n Pfad mit %1; zum Beenden unterbrechen.</numerusform>
            <numerusform>Überwache %n Pfade mit %1; zum Beenden unterbrechen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ZFileSystemType</name>
    <message>
        <source>Unknown</source>
        <translation>Unbekannt</translation>
    </message>
    <message>
        <source>NFS</source>
        <translation>NFS</translation>
    </message>
    <message>
        <source>SMB</source>
        <translation>SMB</translation>
    </message>
    <message>
        <source>FAT</source>
        <translation>FAT</translation>
    </message>
    <message>
        <source>RAMFS</source>
        <translation>RAMFS</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Andere</translation>
    </message>
    <message>
        <source>NTFS</source>
        <translation>NTFS</translation>
    </message>
    <message>
        <source>ExFAT</source>
        <translation>ExFAT</translation>
    </message>
    <message>
        <source>FUSE</source>
        <translation>FUSE</translation>
    </message>
</context>
</TS>
