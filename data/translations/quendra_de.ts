<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>quendra::Exporters</name>
    <message>
        <source>Points as &amp;CSV...</source>
        <translation>Punkte als &amp;CSV...</translation>
    </message>
    <message>
        <source>Graph as &amp;PNG picture...</source>
        <translation>Grafik als &amp;PNG-Bild...</translation>
    </message>
    <message>
        <source>Report as P&amp;DF...</source>
        <translation>Bericht als P&amp;DF...</translation>
    </message>
    <message>
        <source>&amp;Export</source>
        <translation>E&amp;xportieren</translation>
    </message>
</context>
<context>
    <name>quendra::MainActions</name>
    <message>
        <source>Setup</source>
        <translation>Einrichten</translation>
    </message>
    <message>
        <source>&amp;Setup</source>
        <translation>&amp;Einrichten</translation>
    </message>
    <message>
        <source>Not while a measurement runs or is paused: stop it first</source>
        <translation>Nicht während eine Messung läuft oder pausiert: erst stoppen</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Neu</translation>
    </message>
    <message>
        <source>New|Create a new file</source>
        <translation>Neu|Eine neue Datei anlegen</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>Ö&amp;ffnen</translation>
    </message>
    <message>
        <source>Open|Open a file</source>
        <translation>Öffnen|Eine Datei öffnen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save|Save current file</source>
        <translation>Speichern|Die aktuelle Datei speichern</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>Save As|Save current file with different name</source>
        <translation>Speichern unter|Die aktuelle Datei unter anderem Namen speichern</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Exit|Exit application</source>
        <translation>Beenden|Das Programm beenden</translation>
    </message>
    <message>
        <source>Cu&amp;t</source>
        <translation>Aus&amp;schneiden</translation>
    </message>
    <message>
        <source>Cut|Cuts the selection and puts it on the Clipboard</source>
        <translation>Ausschneiden|Schneidet die Auswahl aus und legt sie in die Zwischenablage</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>Copy|Copies the selection and puts it on the Clipboard</source>
        <translation>Kopieren|Kopiert die Auswahl in die Zwischenablage</translation>
    </message>
    <message>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <source>Paste|Inserts Clipboard contents</source>
        <translation>Einfügen|Fügt den Inhalt der Zwischenablage ein</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber...</translation>
    </message>
    <message>
        <source>About|Displays program information, version number, and copyright</source>
        <translation>Über|Zeigt Programminformationen, Versionsnummer und Urheberrecht</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source>Printing of report from measurements|Printing of report from measurements</source>
        <translation>Bericht der Messung drucken|Bericht der Messung drucken</translation>
    </message>
    <message>
        <source>&amp;View data text</source>
        <translation>Daten&amp;text anzeigen</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>&amp;Pause</source>
        <translation>&amp;Pause</translation>
    </message>
    <message>
        <source>&amp;Stop</source>
        <translation>S&amp;topp</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printing of report from measurements</source>
        <translation>Bericht der Messung drucken</translation>
    </message>
    <message>
        <source>View data text</source>
        <translation>Datentext anzeigen</translation>
    </message>
    <message>
        <source>Start of measurement</source>
        <translation>Start der Messung</translation>
    </message>
    <message>
        <source>Pause of measurement</source>
        <translation>Pause der Messung</translation>
    </message>
    <message>
        <source>Stop of measurement</source>
        <translation>Stopp der Messung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>File related commands</source>
        <translation>Befehle für Dateien</translation>
    </message>
    <message>
        <source>Printer set&amp;up</source>
        <translation>Drucker&amp;einrichtung</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Edit commands</source>
        <translation>Befehle zum Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Work</source>
        <translation>&amp;Messung</translation>
    </message>
    <message>
        <source>Set &amp;zero line</source>
        <translation>&amp;Nulllinie setzen</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Stop if max time</source>
        <translation>&amp;Stopp bei Maximalzeit</translation>
    </message>
    <message>
        <source>&amp;Change range during working</source>
        <translation>&amp;Bereich während der Messung ändern</translation>
    </message>
    <message>
        <source>&amp;Detector off during Pause</source>
        <translation>&amp;Detektor aus während der Pause</translation>
    </message>
    <message>
        <source>Stop at a &amp;gap</source>
        <translation>Stopp bei einer &amp;Lücke</translation>
    </message>
    <message>
        <source>End the measurement when the computer holds the acquisition up for a whole period, instead of leaving missing points</source>
        <translation>Die Messung beenden, wenn der Computer die Erfassung eine ganze Periode lang aufhält, statt fehlende Punkte zu lassen</translation>
    </message>
    <message>
        <source>&amp;Graph setup</source>
        <translation>&amp;Grafik einrichten</translation>
    </message>
    <message>
        <source>&amp;Device setup</source>
        <translation>Ge&amp;räte einrichten</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Help topics</source>
        <translation>Hilfethemen</translation>
    </message>
    <message>
        <source>&amp;Help index</source>
        <translation>&amp;Hilfeindex</translation>
    </message>
    <message>
        <source>Pea&amp;ks</source>
        <translation>Pea&amp;ks</translation>
    </message>
    <message>
        <source>Peaks</source>
        <translation>Peaks</translation>
    </message>
    <message>
        <source>Peak of every cycle, replicates and calibration</source>
        <translation>Peak jedes Zyklus, Wiederholungen und Kalibrierung</translation>
    </message>
</context>
</TS>
