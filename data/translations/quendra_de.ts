<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>quendra::AboutDialog</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version 1.0</source>
        <translation>Version 1.0</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Settings folder: </source>
        <translation>Einstellungsordner: </translation>
    </message>
    <message>
        <source>Port driver: </source>
        <translation>Porttreiber: </translation>
    </message>
    <message>
        <source>Real-time scheduling: allowed</source>
        <translation>Echtzeit-Scheduling: erlaubt</translation>
    </message>
    <message>
        <source>Real-time scheduling: turned off</source>
        <translation>Echtzeit-Scheduling: ausgeschaltet</translation>
    </message>
</context>
<context>
    <name>quendra::AcceptanceDialog</name>
    <message>
        <source>Acceptance criteria</source>
        <translation>Akzeptanzkriterien</translation>
    </message>
    <message>
        <source>not checked</source>
        <translation>nicht geprüft</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Nernstian slope × z (mV per decade)</source>
        <translation>Nernst-Steigung × z (mV pro Dekade)</translation>
    </message>
    <message>
        <source>Slope of the other models (response per unit)</source>
        <translation>Steigung der anderen Modelle (Signal pro Einheit)</translation>
    </message>
    <message>
        <source>Minimum r²</source>
        <translation>Mindest-r²</translation>
    </message>
    <message>
        <source>Maximum replicate RSD (%)</source>
        <translation>Höchste RSD der Wiederholungen (%)</translation>
    </message>
    <message>
        <source>QC recovery (%)</source>
        <translation>QC-Wiederfindung (%)</translation>
    </message>
    <message>
        <source>Maximum blank (%1)</source>
        <translation>Höchster Blindwert (%1)</translation>
    </message>
    <message>
        <source>concentration unit</source>
        <translation>Konzentrationseinheit</translation>
    </message>
    <message>
        <source>An empty field is not checked.</source>
        <translation>Ein leeres Feld wird nicht geprüft.</translation>
    </message>
</context>
<context>
    <name>quendra::DataTextWindow</name>
    <message>
        <source>View data text</source>
        <translation>Datentext anzeigen</translation>
    </message>
    <message>
        <source> Show data </source>
        <translation> Daten anzeigen </translation>
    </message>
    <message>
        <source>Point number</source>
        <translation>Punktnummer</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Strom</translation>
    </message>
    <message>
        <source>Potential</source>
        <translation>Potential</translation>
    </message>
    <message>
        <source>Copy data to clipboard</source>
        <translation>Daten in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Write data to text file</source>
        <translation>Daten in Textdatei schreiben</translation>
    </message>
    <message>
        <source>Column headings</source>
        <translation>Spaltenüberschriften</translation>
    </message>
    <message>
        <source>Data text</source>
        <translation>Datentext</translation>
    </message>
    <message>
        <source>Time column</source>
        <translation>Zeitspalte</translation>
    </message>
    <message>
        <source>Current column</source>
        <translation>Stromspalte</translation>
    </message>
    <message>
        <source>Potential column</source>
        <translation>Potentialspalte</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Copying data to the clipboard</source>
        <translation>Daten werden in die Zwischenablage kopiert</translation>
    </message>
    <message>
        <source>Data text file (*.txt)</source>
        <translation>Datentextdatei (*.txt)</translation>
    </message>
    <message>
        <source>Writing data to the text file</source>
        <translation>Daten werden in die Textdatei geschrieben</translation>
    </message>
</context>
<context>
    <name>quendra::DeviceSetupWindow</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>not ready</source>
        <translation>nicht bereit</translation>
    </message>
    <message>
        <source>no reading</source>
        <translation>kein Messwert</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keiner</translation>
    </message>
    <message>
        <source>Device setup</source>
        <translation>Geräte einrichten</translation>
    </message>
    <message>
        <source>Device test</source>
        <translation>Gerätetest</translation>
    </message>
    <message>
        <source>Potential calibration</source>
        <translation>Potentialkalibrierung</translation>
    </message>
    <message>
        <source>Current calibration</source>
        <translation>Stromkalibrierung</translation>
    </message>
    <message>
        <source>Potentiostat</source>
        <translation>Potentiostat</translation>
    </message>
    <message>
        <source>Timer</source>
        <translation>Zeitgeber</translation>
    </message>
    <message>
        <source>Valve controller</source>
        <translation>Ventile</translation>
    </message>
    <message>
        <source>Pump controller</source>
        <translation>Pumpe</translation>
    </message>
    <message>
        <source>Potential range</source>
        <translation>Potentialbereich</translation>
    </message>
    <message>
        <source>Zero (-100..100)</source>
        <translation>Null (-100..100)</translation>
    </message>
    <message>
        <source>Factor (0.9..1.1)</source>
        <translation>Faktor (0.9..1.1)</translation>
    </message>
    <message>
        <source>Read potential</source>
        <translation>Potential lesen</translation>
    </message>
    <message>
        <source>Current range</source>
        <translation>Strombereich</translation>
    </message>
    <message>
        <source>Set current</source>
        <translation>Strom setzen</translation>
    </message>
    <message>
        <source>Potential zero (-100..100)</source>
        <translation>Potential-Nullpunkt (-100..100)</translation>
    </message>
    <message>
        <source>Potential factor (0.9..1.1)</source>
        <translation>Potentialfaktor (0.9..1.1)</translation>
    </message>
    <message>
        <source>Current zero (-100..100)</source>
        <translation>Strom-Nullpunkt (-100..100)</translation>
    </message>
    <message>
        <source>Current factor (0.9..1.1)</source>
        <translation>Stromfaktor (0.9..1.1)</translation>
    </message>
    <message>
        <source> Electrodes </source>
        <translation> Elektroden </translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Port driver: </source>
        <translation>Porttreiber: </translation>
    </message>
</context>
<context>
    <name>quendra::EditHistoryTable</name>
    <message>
        <source>Edit history</source>
        <translation>Änderungsprotokoll</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Bediener</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Änderung</translation>
    </message>
    <message>
        <source>Old value</source>
        <translation>Alter Wert</translation>
    </message>
    <message>
        <source>New value</source>
        <translation>Neuer Wert</translation>
    </message>
</context>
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
    <name>quendra::GraphColorsDialog</name>
    <message>
        <source>Graph colors</source>
        <translation>Grafikfarben</translation>
    </message>
    <message>
        <source>Valve graph</source>
        <translation>Ventilgrafik</translation>
    </message>
    <message>
        <source>Valve line color</source>
        <translation>Ventillinie</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Main graph</source>
        <translation>Hauptgrafik</translation>
    </message>
    <message>
        <source>Current line color</source>
        <translation>Stromlinie</translation>
    </message>
    <message>
        <source>Pump line color</source>
        <translation>Pumpenlinie</translation>
    </message>
    <message>
        <source>Signal line color</source>
        <translation>Signallinie</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>quendra::GraphPanel</name>
    <message>
        <source>Description of the experiment</source>
        <translation>Beschreibung des Versuchs</translation>
    </message>
    <message>
        <source>Info text</source>
        <translation>Infotext</translation>
    </message>
    <message>
        <source>V%1</source>
        <translation>V%1</translation>
    </message>
    <message>
        <source>Valve %1 on/off</source>
        <translation>Ventil %1 ein/aus</translation>
    </message>
    <message>
        <source>Valve %1</source>
        <translation>Ventil %1</translation>
    </message>
    <message>
        <source>Current status of the program</source>
        <translation>Aktueller Zustand des Programms</translation>
    </message>
    <message>
        <source>Current value of time axis</source>
        <translation>Aktueller Wert der Zeitachse</translation>
    </message>
    <message>
        <source>Current value of signal axis</source>
        <translation>Aktueller Wert der Signalachse</translation>
    </message>
    <message>
        <source>Number of current point</source>
        <translation>Nummer des aktuellen Punkts</translation>
    </message>
    <message>
        <source>Additional information</source>
        <translation>Weitere Angaben</translation>
    </message>
    <message>
        <source>Graphic presentation of valve states during measurement</source>
        <translation>Grafik der Ventilzustände während der Messung</translation>
    </message>
    <message>
        <source>Graphic presentation of the signal</source>
        <translation>Grafik des Signals</translation>
    </message>
</context>
<context>
    <name>quendra::HelpWindow</name>
    <message>
        <source>Quendra Help</source>
        <translation>Quendra-Hilfe</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Help file not found&lt;/h2&gt;&lt;p&gt;Cannot open the help file &lt;tt&gt;%1&lt;/tt&gt;.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Hilfedatei nicht gefunden&lt;/h2&gt;&lt;p&gt;Die Hilfedatei &lt;tt&gt;%1&lt;/tt&gt; kann nicht geöffnet werden.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>quendra::JournalStatus</name>
    <message>
        <source>The crash journal is written again</source>
        <translation>Das Absturzjournal wird wieder geschrieben</translation>
    </message>
    <message>
        <source>Crash journal not written: </source>
        <translation>Absturzjournal nicht geschrieben: </translation>
    </message>
    <message>
        <source>The crash journal could not be written at %1 (%2); its folder is %3.

The measurement goes on, but until the journal can be written again, a crash of the program loses the points that no file holds. The status bar shows this while it lasts.</source>
        <translation>Das Absturzjournal konnte um %1 nicht geschrieben werden (%2); sein Ordner ist %3.

Die Messung läuft weiter, aber bis das Journal wieder geschrieben werden kann, verliert ein Absturz des Programms die Punkte, die noch keine Datei enthält. Die Statusleiste zeigt dies, solange es andauert.</translation>
    </message>
    <message>
        <source>The measurement is not protected against a crash of the program. Journal folder: </source>
        <translation>Die Messung ist nicht gegen einen Absturz des Programms geschützt. Journalordner: </translation>
    </message>
    <message>
        <source>A damaged crash journal was kept as </source>
        <translation>Ein beschädigtes Absturzjournal wurde aufbewahrt als </translation>
    </message>
    <message>
        <source>The measurement could not be recovered: another program has taken up its journal %1.</source>
        <translation>Die Messung konnte nicht wiederhergestellt werden: ein anderes Programm hat ihr Journal %1 übernommen.</translation>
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
<context>
    <name>quendra::MainWindow</name>
    <message>
        <source>Data Files (*.qnd);;All Files (*)</source>
        <translation>Datendateien (*.qnd);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Data Files (*.qnd)</source>
        <translation>Datendateien (*.qnd)</translation>
    </message>
    <message>
        <source>Loading</source>
        <translation>Lädt</translation>
    </message>
    <message>
        <source>Saving</source>
        <translation>Speichert</translation>
    </message>
    <message>
        <source>Data not saved. Save?</source>
        <translation>Daten nicht gespeichert. Speichern?</translation>
    </message>
    <message>
        <source>Run time: </source>
        <translation>Messbeginn: </translation>
    </message>
    <message>
        <source>Start of measurement: </source>
        <translation>Beginn der Messung: </translation>
    </message>
    <message>
        <source>: paused for the sample change</source>
        <translation>: angehalten für den Probenwechsel</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
</context>
<context>
    <name>quendra::MeasurementGraph</name>
    <message>
        <source>An axis whose two bounds are equal has no scale: no read-out or zoom until they differ</source>
        <translation>Eine Achse mit zwei gleichen Grenzen hat keinen Maßstab: kein Ablesen und kein Zoom, bis sie sich unterscheiden</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
<context>
    <name>quendra::MeasurementRun</name>
    <message>
        <source>Measuring</source>
        <translation>Messung läuft</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>No potentiostat is chosen in Device setup. A measurement without one would store values that nobody measured; choose the potentiostat that is fitted, then start again.</source>
        <translation>In der Geräteeinstellung ist kein Potentiostat gewählt. Eine Messung ohne ihn würde Werte speichern, die niemand gemessen hat; wählen Sie den eingebauten Potentiostaten und starten Sie erneut.</translation>
    </message>
    <message>
        <source>A measurement is running. Stop it before you begin a new one: its points and its valve, pump and current programs run on one time line.</source>
        <translation>Eine Messung läuft. Stoppen Sie sie, bevor Sie eine neue beginnen: ihre Punkte und ihre Ventil-, Pumpen- und Stromprogramme laufen auf einer Zeitachse.</translation>
    </message>
    <message>
        <source>The measurement holds %1 %2 of %3 missing %4: the computer held the acquisition up, and those points were not taken.</source>
        <translation>Die Messung enthält %1 %2 mit %3 fehlenden %4: der Computer hat die Erfassung aufgehalten, und diese Punkte wurden nicht aufgenommen.</translation>
    </message>
    <message>
        <source>gap</source>
        <translation>Lücke</translation>
    </message>
    <message>
        <source>gaps</source>
        <translation>Lücken</translation>
    </message>
    <message>
        <source>point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>points</source>
        <translation>Punkten</translation>
    </message>
    <message>
        <source>Gap of %1 at %2</source>
        <translation>Lücke von %1 bei %2</translation>
    </message>
    <message>
        <source>The measurement was interrupted for %1 and stopped at %2: the points of that time could not be taken.</source>
        <translation>Die Messung wurde für %1 unterbrochen und bei %2 gestoppt: die Punkte dieser Zeit konnten nicht aufgenommen werden.</translation>
    </message>
    <message>
        <source>The converter stopped answering at %1; the measurement was stopped.</source>
        <translation>Der Wandler antwortet seit %1 nicht mehr; die Messung wurde gestoppt.</translation>
    </message>
    <message>
        <source>The measurement holds %1 points, the most one measurement can hold, and was stopped at %2.</source>
        <translation>Die Messung enthält %1 Punkte, das Höchste, was eine Messung fassen kann, und wurde bei %2 gestoppt.</translation>
    </message>
    <message>
        <source>The rig stopped answering at %1: %2</source>
        <translation>Der Messplatz antwortet seit %1 nicht mehr: %2</translation>
    </message>
    <message>
        <source>The %1 stopped answering at %2: %3</source>
        <translation>%1 antwortet seit %2 nicht mehr: %3</translation>
    </message>
    <message>
        <source>The stop could not be confirmed by the rig: the valves, the pump and the galvanostat may still be on. They are switched off as soon as the rig answers again (Device setup, the next Run, or the next start of the program); until then, switch the rig off or close the valves and stop the pump by hand.</source>
        <translation>Der Messplatz hat den Stopp nicht bestätigt: Ventile, Pumpe und Galvanostat sind womöglich noch eingeschaltet. Sie werden ausgeschaltet, sobald der Messplatz wieder antwortet (Geräteeinstellung, der nächste Start oder der nächste Programmstart); bis dahin schalten Sie den Messplatz aus oder schließen Sie die Ventile und stoppen Sie die Pumpe von Hand.</translation>
    </message>
    <message>
        <source>The timer gave no reading</source>
        <translation>Der Zeitgeber lieferte keinen Wert</translation>
    </message>
    <message>
        <source>no two reads of its count agreed</source>
        <translation>keine zwei Lesungen seines Zählerstands stimmten überein</translation>
    </message>
    <message>
        <source>The timer stopped counting</source>
        <translation>Der Zeitgeber zählt nicht mehr</translation>
    </message>
    <message>
        <source>its count stood still while the computer's clock went on</source>
        <translation>sein Zählerstand stand still, während die Uhr des Computers weiterlief</translation>
    </message>
    <message>
        <source>The timer's count went back</source>
        <translation>Der Zählerstand des Zeitgebers ging zurück</translation>
    </message>
    <message>
        <source>by %1 (was the timer module reset?)</source>
        <translation>um %1 (wurde das Zeitgebermodul zurückgesetzt?)</translation>
    </message>
    <message>
        <source>The timer lost time</source>
        <translation>Der Zeitgeber hat Zeit verloren</translation>
    </message>
    <message>
        <source>%1 against the computer's clock (did it stop and start again?)</source>
        <translation>%1 gegenüber der Uhr des Computers (hat er angehalten und wieder begonnen?)</translation>
    </message>
    <message>
        <source>The timer's count jumped ahead</source>
        <translation>Der Zählerstand des Zeitgebers sprang vor</translation>
    </message>
    <message>
        <source>%1 more than the computer's clock allows</source>
        <translation>%1 mehr, als die Uhr des Computers zulässt</translation>
    </message>
    <message>
        <source>bit %1 of the timer's count was read wrong</source>
        <translation>Bit %1 des Zählerstands des Zeitgebers wurde falsch gelesen</translation>
    </message>
    <message>
        <source>%1 at %2: %3. The rig's clock cannot be trusted: the measurement was stopped, and nothing read since was stored. Check the timer module and the cable to the rig.</source>
        <translation>%1 bei %2: %3. Der Uhr des Messplatzes ist nicht zu trauen: die Messung wurde gestoppt, und nichts seitdem Gelesene wurde gespeichert. Prüfen Sie das Zeitgebermodul und das Kabel zum Messplatz.</translation>
    </message>
    <message>
        <source>The bus is unreliable at %1: %2. Check the cable to the rig and its plugs; the measurement was stopped, and nothing read since was stored.</source>
        <translation>Der Bus ist bei %1 unzuverlässig: %2. Prüfen Sie das Kabel zum Messplatz und seine Stecker; die Messung wurde gestoppt, und nichts seitdem Gelesene wurde gespeichert.</translation>
    </message>
    <message>
        <source>The port is too slow at %1: every pass of the acquisition (a reading of the timer and one of the converter) takes %2, longer than the period of %3, so the points could not be taken at their times; the measurement was stopped. Choose a period of at least %4.</source>
        <translation>Der Port ist bei %1 zu langsam: jeder Durchgang der Erfassung (eine Lesung des Zeitgebers und eine des Wandlers) dauert %2, länger als die Periode von %3, sodass die Punkte nicht zu ihren Zeiten aufgenommen werden konnten; die Messung wurde gestoppt. Wählen Sie eine Periode von mindestens %4.</translation>
    </message>
    <message>
        <source>There is no memory left for more points; the measurement was stopped at %1.</source>
        <translation>Es ist kein Speicher für weitere Punkte frei; die Messung wurde bei %1 gestoppt.</translation>
    </message>
</context>
<context>
    <name>quendra::ParameterPanel</name>
    <message>
        <source>Period</source>
        <translation>Periode</translation>
    </message>
    <message>
        <source>Damping</source>
        <translation>Dämpfung</translation>
    </message>
    <message>
        <source>Cycle  time</source>
        <translation>Zykluszeit</translation>
    </message>
    <message>
        <source>Potential  zero</source>
        <translation>Nullpunkt</translation>
    </message>
    <message>
        <source>Potential axis</source>
        <translation>Potentialachse</translation>
    </message>
    <message>
        <source>Time axis</source>
        <translation>Zeitachse</translation>
    </message>
    <message>
        <source>Electrode current</source>
        <translation>Elektrodenstrom</translation>
    </message>
    <message>
        <source>Electrodes</source>
        <translation>Elektroden</translation>
    </message>
    <message>
        <source>Valves</source>
        <translation>Ventile</translation>
    </message>
    <message>
        <source>Measurement period</source>
        <translation>Messperiode</translation>
    </message>
    <message>
        <source>Unit of the measurement period</source>
        <translation>Einheit der Messperiode</translation>
    </message>
    <message>
        <source>Unit of the damping</source>
        <translation>Einheit der Dämpfung</translation>
    </message>
    <message>
        <source>Cycle time in s</source>
        <translation>Zykluszeit in s</translation>
    </message>
    <message>
        <source>Potential zero</source>
        <translation>Potential-Nullpunkt</translation>
    </message>
    <message>
        <source>Potential axis minimum</source>
        <translation>Minimum der Potentialachse</translation>
    </message>
    <message>
        <source>Potential axis maximum</source>
        <translation>Maximum der Potentialachse</translation>
    </message>
    <message>
        <source>Unit of the potential axis</source>
        <translation>Einheit der Potentialachse</translation>
    </message>
    <message>
        <source>Time axis minimum</source>
        <translation>Minimum der Zeitachse</translation>
    </message>
    <message>
        <source>Time axis maximum</source>
        <translation>Maximum der Zeitachse</translation>
    </message>
    <message>
        <source>Unit of the time axis</source>
        <translation>Einheit der Zeitachse</translation>
    </message>
    <message>
        <source>Show current</source>
        <translation>Strom anzeigen</translation>
    </message>
    <message>
        <source>Current program</source>
        <translation>Stromprogramm</translation>
    </message>
    <message>
        <source>Unit of the current</source>
        <translation>Einheit des Stroms</translation>
    </message>
    <message>
        <source>Using pump</source>
        <translation>Pumpe verwenden</translation>
    </message>
    <message>
        <source>Show pump</source>
        <translation>Pumpe anzeigen</translation>
    </message>
    <message>
        <source>Run pump if stop</source>
        <translation>Pumpe läuft bei Stopp</translation>
    </message>
    <message>
        <source>Run pump if pause</source>
        <translation>Pumpe läuft bei Pause</translation>
    </message>
    <message>
        <source>Pump program</source>
        <translation>Pumpenprogramm</translation>
    </message>
    <message>
        <source>Using valves</source>
        <translation>Ventile verwenden</translation>
    </message>
    <message>
        <source>Show valves</source>
        <translation>Ventile anzeigen</translation>
    </message>
    <message>
        <source>Valve program</source>
        <translation>Ventilprogramm</translation>
    </message>
    <message>
        <source>Value of measurement period</source>
        <translation>Wert der Messperiode</translation>
    </message>
    <message>
        <source>Units of measurement period</source>
        <translation>Einheit der Messperiode</translation>
    </message>
    <message>
        <source>Value of noise damping</source>
        <translation>Wert der Rauschdämpfung</translation>
    </message>
    <message>
        <source>Units of noise damping</source>
        <translation>Einheit der Rauschdämpfung</translation>
    </message>
    <message>
        <source>Moving of zero line</source>
        <translation>Verschiebung der Nulllinie</translation>
    </message>
    <message>
        <source>Minimum value on signal axis</source>
        <translation>Kleinster Wert der Signalachse</translation>
    </message>
    <message>
        <source>Maximum value on signal axis</source>
        <translation>Größter Wert der Signalachse</translation>
    </message>
    <message>
        <source>Units of signal axis</source>
        <translation>Einheit der Signalachse</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Zeigen</translation>
    </message>
    <message>
        <source>Pump</source>
        <translation>Pumpe</translation>
    </message>
    <message>
        <source>Pump direct control window</source>
        <translation>Fenster zur direkten Pumpensteuerung</translation>
    </message>
    <message>
        <source>Using</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <source>Run if stop</source>
        <translation>Bei Stopp</translation>
    </message>
    <message>
        <source>Run if pause</source>
        <translation>Bei Pause</translation>
    </message>
    <message>
        <source>Text of the program for valves and pumps</source>
        <translation>Text des Programms für Ventile und Pumpen</translation>
    </message>
</context>
<context>
    <name>quendra::PeaksWindow</name>
    <message>
        <source>Acce&amp;ptance criteria...</source>
        <translation>Akzeptan&amp;zkriterien...</translation>
    </message>
    <message>
        <source>Peaks</source>
        <translation>Peaks</translation>
    </message>
    <message>
        <source>Evaluation</source>
        <translation>Auswertung</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Start baseline (s)</source>
        <translation>Basislinie Anfang (s)</translation>
    </message>
    <message>
        <source>End baseline (s)</source>
        <translation>Basislinie Ende (s)</translation>
    </message>
    <message>
        <source>Peak window (s)</source>
        <translation>Peakfenster (s)</translation>
    </message>
    <message>
        <source>%1, to</source>
        <translation>%1, bis</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Positive</source>
        <translation>Positiv</translation>
    </message>
    <message>
        <source>Negative</source>
        <translation>Negativ</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Nernstian</source>
        <translation>Nernst</translation>
    </message>
    <message>
        <source>Quadratic</source>
        <translation>Quadratisch</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>The laboratory's name for the method, as results name it</source>
        <translation>Der Name des Labors für die Methode, wie ihn die Ergebnisse nennen</translation>
    </message>
    <message>
        <source>Mark peaks on the graph</source>
        <translation>Peaks in der Grafik markieren</translation>
    </message>
    <message>
        <source>Polarity</source>
        <translation>Polarität</translation>
    </message>
    <message>
        <source>No peak below (× noise)</source>
        <translation>Kein Peak unter (× Rauschen)</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Messgröße</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>Kalibrierung</translation>
    </message>
    <message>
        <source>Charge z</source>
        <translation>Ladung z</translation>
    </message>
    <message>
        <source>Temperature (°C)</source>
        <translation>Temperatur (°C)</translation>
    </message>
    <message>
        <source>Concentration unit</source>
        <translation>Konzentrationseinheit</translation>
    </message>
    <message>
        <source>Weighting</source>
        <translation>Gewichtung</translation>
    </message>
    <message>
        <source>Method name</source>
        <translation>Methodenname</translation>
    </message>
    <message>
        <source>Calibrate with clipped, gap and drift rows</source>
        <translation>Mit abgeschnittenen, lückenhaften und driftenden Zeilen kalibrieren</translation>
    </message>
    <message>
        <source>Sequence</source>
        <translation>Sequenz</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>&amp;Hinzufügen</translation>
    </message>
    <message>
        <source>&amp;Remove</source>
        <translation>&amp;Entfernen</translation>
    </message>
    <message>
        <source>Peak table</source>
        <translation>Peaktabelle</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>&amp;Save CSV...</source>
        <translation>CSV &amp;speichern...</translation>
    </message>
    <message>
        <source>Save r&amp;esults...</source>
        <translation>E&amp;rgebnisse speichern...</translation>
    </message>
    <message>
        <source>C&amp;lose</source>
        <translation>S&amp;chließen</translation>
    </message>
    <message>
        <source>Eval&amp;uation</source>
        <translation>&amp;Auswertung</translation>
    </message>
    <message>
        <source>Se&amp;quence</source>
        <translation>Se&amp;quenz</translation>
    </message>
    <message>
        <source>Edit &amp;history</source>
        <translation>Änderungs&amp;protokoll</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>QC every</source>
        <translation>QC alle</translation>
    </message>
    <message>
        <source>none</source>
        <translation>keine</translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Proben</translation>
    </message>
    <message>
        <source>&amp;Insert QC</source>
        <translation>QC ei&amp;nfügen</translation>
    </message>
    <message>
        <source>Write the first QC check line of the sequence after every so many samples, and after the last ones</source>
        <translation>Die erste QC-Kontrollzeile der Sequenz nach je so vielen Proben und nach den letzten einfügen</translation>
    </message>
    <message>
        <source>S&amp;top at the end of the sequence</source>
        <translation>Am Ende der Sequenz s&amp;toppen</translation>
    </message>
    <message>
        <source>Run stops, with its stop sequence, when the sequence's last cycle ends</source>
        <translation>Die Messung stoppt mit ihrer Stoppsequenz, wenn der letzte Zyklus der Sequenz endet</translation>
    </message>
    <message>
        <source>Apply &amp;method to files...</source>
        <translation>&amp;Methode auf Dateien anwenden...</translation>
    </message>
    <message>
        <source>Save this method with other measurements, each change recorded in their edit history</source>
        <translation>Diese Methode mit anderen Messungen speichern, jede Änderung in deren Änderungsprotokoll festgehalten</translation>
    </message>
    <message>
        <source>The sequence has no QC check line to repeat: add one with its nominal concentration, of type QC check.</source>
        <translation>Die Sequenz hat keine QC-Kontrollzeile zum Wiederholen: fügen Sie eine mit ihrer Sollkonzentration vom Typ QC-Kontrolle hinzu.</translation>
    </message>
    <message>
        <source>Data Files (*.qnd);;All Files (*)</source>
        <translation>Datendateien (*.qnd);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1: the measurement in hand; saving it keeps its method</source>
        <translation>%1: die aktuelle Messung; beim Speichern behält sie ihre Methode</translation>
    </message>
    <message>
        <source>%1: not changed: its samples file holds lines that cannot be used, which saving would drop</source>
        <translation>%1: nicht geändert: ihre Probendatei enthält unbrauchbare Zeilen, die beim Speichern verloren gingen</translation>
    </message>
    <message>
        <source>%1: keeps this method already</source>
        <translation>%1: hat diese Methode bereits</translation>
    </message>
    <message>
        <source>%1: method saved, %2 recorded in its edit history</source>
        <translation>%1: Methode gespeichert, %2 im Änderungsprotokoll festgehalten</translation>
    </message>
    <message>
        <source>1 change</source>
        <translation>1 Änderung</translation>
    </message>
    <message>
        <source>%1 changes</source>
        <translation>%1 Änderungen</translation>
    </message>
    <message>
        <source>Sequence files (*.%1);;All files (*)</source>
        <translation>Sequenzdateien (*.%1);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Sa&amp;ve sequence...</source>
        <translation>Seq&amp;uenz speichern...</translation>
    </message>
    <message>
        <source>Save the sequence, its unit and the method to a file of its own</source>
        <translation>Die Sequenz, ihre Einheit und die Methode in eine eigene Datei speichern</translation>
    </message>
    <message>
        <source>Loa&amp;d sequence...</source>
        <translation>Sequenz &amp;laden...</translation>
    </message>
    <message>
        <source>Take the sequence of a sequence file</source>
        <translation>Die Sequenz einer Sequenzdatei übernehmen</translation>
    </message>
    <message>
        <source>
The sequence was not loaded.</source>
        <translation>
Die Sequenz wurde nicht geladen.</translation>
    </message>
    <message>
        <source>Replace the %1 line(s) of the sequence with the %2 of %3?</source>
        <translation>Die %1 Zeile(n) der Sequenz durch die %2 aus %3 ersetzen?</translation>
    </message>
    <message>
        <source>%1 also holds a method (%2) other than this measurement's (%3). Evaluate the measurement by it?</source>
        <translation>%1 enthält auch eine Methode (%2), die von der dieser Messung (%3) abweicht. Die Messung danach auswerten?</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>Concentration</source>
        <translation>Konzentration</translation>
    </message>
    <message>
        <source>Replicates</source>
        <translation>Wiederholungen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Dilution</source>
        <translation>Verdünnung</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Kommentar</translation>
    </message>
</context>
<context>
    <name>quendra::PrintProgressWindow</name>
    <message>
        <source>Printing</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Printing: </source>
        <translation>Druckt: </translation>
    </message>
</context>
<context>
    <name>quendra::PrintReportDialog</name>
    <message>
        <source>Print report</source>
        <translation>Bericht drucken</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>View of printed page</source>
        <translation>Ansicht der gedruckten Seite</translation>
    </message>
    <message>
        <source>Signal line color change</source>
        <translation>Signallinienfarbe ändern</translation>
    </message>
    <message>
        <source>Valve line color change</source>
        <translation>Ventillinienfarbe ändern</translation>
    </message>
    <message>
        <source>Info text</source>
        <translation>Infotext</translation>
    </message>
    <message>
        <source>Valve text</source>
        <translation>Ventiltext</translation>
    </message>
    <message>
        <source> Margins [cm] </source>
        <translation> Ränder [cm] </translation>
    </message>
    <message>
        <source> Print range </source>
        <translation> Druckbereich </translation>
    </message>
    <message>
        <source>Valve graph</source>
        <translation>Ventilgrafik</translation>
    </message>
    <message>
        <source>Data graph</source>
        <translation>Datengrafik</translation>
    </message>
    <message>
        <source>Draw grid</source>
        <translation>Gitter</translation>
    </message>
    <message>
        <source>Peaks page</source>
        <translation>Peakseiten</translation>
    </message>
    <message>
        <source>Pages after the report with the method, the calibration and every row of the peak table</source>
        <translation>Seiten nach dem Bericht mit der Methode, der Kalibrierung und jeder Zeile der Peaktabelle</translation>
    </message>
    <message>
        <source> Page orientation </source>
        <translation> Seitenausrichtung </translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Printer font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Change &amp;font</source>
        <translation>&amp;Schrift ändern</translation>
    </message>
    <message>
        <source>Printer setup</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <source> Page size: %1 x %2 cm </source>
        <translation> Seitengröße: %1 x %2 cm </translation>
    </message>
    <message>
        <source>Change text color</source>
        <translation>Textfarbe ändern</translation>
    </message>
    <message>
        <source>Printer:</source>
        <translation>Drucker:</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>Oben</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>Unten</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Linienbreite</translation>
    </message>
    <message>
        <source>PDF file</source>
        <translation>PDF-Datei</translation>
    </message>
</context>
<context>
    <name>quendra::PumpWindow</name>
    <message>
        <source>Pump direct control</source>
        <translation>Pumpe direkt steuern</translation>
    </message>
    <message>
        <source>Speed %1 in %</source>
        <translation>Drehzahl %1 in %</translation>
    </message>
    <message>
        <source>Set speed %1</source>
        <translation>Drehzahl %1</translation>
    </message>
    <message>
        <source>Stop pump</source>
        <translation>Pumpe stoppen</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
</context>
<context>
    <name>quendra::RunReadouts</name>
    <message>
        <source>No clock</source>
        <translation>Keine Uhr</translation>
    </message>
    <message>
        <source>Converter timeout</source>
        <translation>Wandler-Timeout</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
</TS>