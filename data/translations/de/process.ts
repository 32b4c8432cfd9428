<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QObject</name>
    <message>
        <source>Failed to execute `lsof&apos;. Error code %1</source>
        <translation>„lsof“ konnte nicht ausgeführt werden. Fehlercode %1</translation>
    </message>
    <message>
        <source>Path %1 doesn&apos;t exist</source>
        <translation>Der Pfad %1 existiert nicht</translation>
    </message>
    <message>
        <source>Could not find lsof executable in PATH:</source>
        <translation>Das Programm lsof wurde in PATH nicht gefunden:</translation>
    </message>
    <message>
        <source>`lsof&apos; failed with exit code %1</source>
        <translation>„lsof“ ist mit dem Rückgabewert %1 gescheitert</translation>
    </message>
    <message>
        <source>`lsof&apos; failed with exit code %1: %2</source>
        <translation>„lsof“ ist mit dem Rückgabewert %1 gescheitert: %2</translation>
    </message>
</context>
<context>
    <name>ZCommonsTool</name>
    <message>
        <source>PID</source>
        <translation>PID</translation>
    </message>
    <message>
        <source>USER</source>
        <translation>BENUTZER</translation>
    </message>
    <message>
        <source>COMMAND</source>
        <translation>BEFEHL</translation>
    </message>
    <message>
        <source>Lists the running processes: id, owner, name and command line.</source>
        <translation>Listet die laufenden Prozesse auf: Kennung, Besitzer, Name und Befehlszeile.</translation>
    </message>
    <message>
        <source>Lists only the processes of this user (a name or a user id).</source>
        <translation>Listet nur die Prozesse dieses Benutzers auf (ein Name oder eine Benutzerkennung).</translation>
    </message>
    <message>
        <source>ps takes no arguments</source>
        <translation>ps nimmt keine Argumente an</translation>
    </message>
    <message>
        <source>Lists the running processes.</source>
        <translation>Listet die laufenden Prozesse auf.</translation>
    </message>
    <message>
        <source>Lists the processes that have the directory, or files in it, open (through lsof).</source>
        <translation>Listet die Prozesse auf, die den Ordner oder Dateien darin geöffnet haben (mit lsof).</translation>
    </message>
    <message>
        <source>The directory to look at.</source>
        <translation>Der zu untersuchende Ordner.</translation>
    </message>
    <message>
        <source>lsof takes exactly one directory</source>
        <translation>lsof nimmt genau einen Ordner an</translation>
    </message>
    <message>
        <source>Lists the processes that have files open in a directory.</source>
        <translation>Listet die Prozesse auf, die Dateien in einem Ordner geöffnet haben.</translation>
    </message>
    <message>
        <source>Shows the fields of an os-release file.</source>
        <translation>Zeigt die Felder einer os-release-Datei.</translation>
    </message>
    <message>
        <source>The file to read; the system&apos;s own when omitted.</source>
        <translation>Die zu lesende Datei; ohne Angabe die des Systems.</translation>
    </message>
    <message>
        <source>os-release takes at most one file</source>
        <translation>os-release nimmt höchstens eine Datei an</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>Kennung</translation>
    </message>
    <message>
        <source>Related systems</source>
        <translation>Verwandte Systeme</translation>
    </message>
    <message>
        <source>Code name</source>
        <translation>Codename</translation>
    </message>
    <message>
        <source>Version id</source>
        <translation>Versionskennung</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>CPE name</source>
        <translation>CPE-Name</translation>
    </message>
    <message>
        <source>Home page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Documentation</source>
        <translation>Dokumentation</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Unterstützung</translation>
    </message>
    <message>
        <source>Bug reports</source>
        <translation>Fehlerberichte</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Build id</source>
        <translation>Build-Kennung</translation>
    </message>
    <message>
        <source>Variant</source>
        <translation>Variante</translation>
    </message>
    <message>
        <source>Variant id</source>
        <translation>Variantenkennung</translation>
    </message>
    <message>
        <source>Logo</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>Shows the operating system&apos;s identification.</source>
        <translation>Zeigt die Kennzeichnung des Betriebssystems.</translation>
    </message>
    <message>
        <source>Operating system</source>
        <translation>Betriebssystem</translation>
    </message>
    <message>
        <source>Shows the system&apos;s memory figures.</source>
        <translation>Zeigt die Speicherangaben des Systems.</translation>
    </message>
    <message>
        <source>memory takes no arguments</source>
        <translation>memory nimmt keine Argumente an</translation>
    </message>
    <message>
        <source>the memory figures cannot be read</source>
        <translation>die Speicherangaben können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Available</source>
        <translation>Verfügbar</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Cached</source>
        <translation>Zwischengespeichert</translation>
    </message>
    <message>
        <source>Buffers</source>
        <translation>Puffer</translation>
    </message>
    <message>
        <source>Swap total</source>
        <translation>Auslagerung gesamt</translation>
    </message>
    <message>
        <source>Swap free</source>
        <translation>Auslagerung frei</translation>
    </message>
    <message>
        <source>(unknown)</source>
        <translation>(unbekannt)</translation>
    </message>
    <message>
        <source>%1, %2 available</source>
        <translation>%1, %2 verfügbar</translation>
    </message>
    <message>
        <source>Memory</source>
        <translation>Arbeitsspeicher</translation>
    </message>
    <message>
        <source>Runs a command and ends with its exit status: 255 when it crashed, 124 when it did not end in time, 126 when it cannot be run and 127 when it is not found.</source>
        <translation>Führt einen Befehl aus und endet mit dessen Rückgabewert: 255, wenn er abgestürzt ist, 124, wenn er nicht rechtzeitig endete, 126, wenn er nicht ausgeführt werden kann, und 127, wenn er nicht gefunden wird.</translation>
    </message>
    <message>
        <source>Sets a variable in the command&apos;s environment.</source>
        <translation>Setzt eine Variable in der Umgebung des Befehls.</translation>
    </message>
    <message>
        <source>name=value</source>
        <translation>Name=Wert</translation>
    </message>
    <message>
        <source>Removes a variable from the command&apos;s environment.</source>
        <translation>Entfernt eine Variable aus der Umgebung des Befehls.</translation>
    </message>
    <message>
        <source>Starts from an empty environment.</source>
        <translation>Beginnt mit einer leeren Umgebung.</translation>
    </message>
    <message>
        <source>Stops the command after this many milliseconds.</source>
        <translation>Beendet den Befehl nach so vielen Millisekunden.</translation>
    </message>
    <message>
        <source>milliseconds</source>
        <translation>Millisekunden</translation>
    </message>
    <message>
        <source>The program and its arguments, after &quot;--&quot;; a single argument is read as a shell command line.</source>
        <translation>Das Programm und seine Argumente, nach „--“; ein einzelnes Argument wird als Shell-Befehlszeile gelesen.</translation>
    </message>
    <message>
        <source>run needs a command</source>
        <translation>run braucht einen Befehl</translation>
    </message>
    <message>
        <source>cannot read &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>invalid variable &quot;%1&quot;: give NAME=VALUE</source>
        <translation>ungültige Variable „%1“: Geben Sie NAME=WERT an</translation>
    </message>
    <message>
        <source>the command crashed</source>
        <translation>der Befehl ist abgestürzt</translation>
    </message>
    <message>
        <source>the command did not end in time or could not be started</source>
        <translation>der Befehl endete nicht rechtzeitig oder konnte nicht gestartet werden</translation>
    </message>
    <message>
        <source>Runs a command with an edited environment.</source>
        <translation>Führt einen Befehl mit geänderter Umgebung aus.</translation>
    </message>
    <message>
        <source>Waits for the given signals and prints each one that arrives; SIGINT (Ctrl+C) ends.</source>
        <translation>Wartet auf die angegebenen Signale und gibt jedes eintreffende aus; SIGINT (Strg+C) beendet.</translation>
    </message>
    <message>
        <source>A signal name (USR1, SIGTERM) or number.</source>
        <translation>Ein Signalname (USR1, SIGTERM) oder eine Signalnummer.</translation>
    </message>
    <message>
        <source>signals needs at least one signal</source>
        <translation>signals braucht mindestens ein Signal</translation>
    </message>
    <message>
        <source>a signal number</source>
        <translation>eine Signalnummer</translation>
    </message>
    <message>
        <source>signal &quot;%1&quot; cannot be watched</source>
        <translation>das Signal „%1“ kann nicht überwacht werden</translation>
    </message>
    <message>
        <source>Received %1</source>
        <translation>Empfangen: %1</translation>
    </message>
    <message>
        <source>Waiting for signals to process %1; SIGINT (Ctrl+C) ends.</source>
        <translation>Warte auf Signale an Prozess %1; SIGINT (Strg+C) beendet.</translation>
    </message>
    <message>
        <source>Waits for signals and prints them.</source>
        <translation>Wartet auf Signale und gibt sie aus.</translation>
    </message>
</context>
</TS>
