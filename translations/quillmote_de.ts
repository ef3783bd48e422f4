<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AppCommandLine</name>
    <message>
        <source>Writes a smaller copy of each PDF, named {name}-small.pdf, into the output folder.</source>
        <translation>Schreibt eine kleinere Kopie jeder PDF-Datei mit dem Namen {Name}-small.pdf in den Ausgabeordner.</translation>
    </message>
    <message>
        <source>a PDF to compress: a path or a file:// URL</source>
        <translation>eine zu verkleinernde PDF-Datei: ein Pfad oder eine file://-URL</translation>
    </message>
</context>
<context>
    <name>BatchStatus</name>
    <message>
        <source>File %1 of %2</source>
        <translation>Datei %1 von %2</translation>
    </message>
    <message>
        <source>Checking %1</source>
        <translation>%1 wird geprüft</translation>
    </message>
    <message>
        <source>Compressing %1</source>
        <translation>%1 wird komprimiert</translation>
    </message>
    <message>
        <source>%1 / %2 pages</source>
        <translation>%1 / %2 Seiten</translation>
    </message>
    <message>
        <source>Finding the size…</source>
        <translation>Größe wird ermittelt …</translation>
    </message>
    <message>
        <source>No more files after this one</source>
        <translation>Danach keine weitere Datei</translation>
    </message>
    <message>
        <source>1 more file after this one</source>
        <translation>Danach noch 1 Datei</translation>
    </message>
    <message numerus="yes">
        <source>%n more files after this one</source>
        <translation>
            <numerusform>Danach noch %n Datei</numerusform>
            <numerusform>Danach noch %n Dateien</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ByteCount</name>
    <message>
        <source>KB</source>
        <translation>kB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>PB</source>
        <translation>PB</translation>
    </message>
    <message>
        <source>EB</source>
        <translation>EB</translation>
    </message>
    <message>
        <source>Zero KB</source>
        <translation>Null kB</translation>
    </message>
    <message>
        <source>1 byte</source>
        <translation>1 Byte</translation>
    </message>
    <message numerus="yes">
        <source>%n bytes</source>
        <translation>
            <numerusform>%n Byte</numerusform>
            <numerusform>%n Bytes</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CardMenu</name>
    <message>
        <source>Open…</source>
        <translation>Öffnen …</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>--preset takes low, balanced, high or custom</source>
        <translation>--preset erwartet low, balanced, high oder custom</translation>
    </message>
    <message>
        <source>--output takes a folder</source>
        <translation>--output erwartet einen Ordner</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>no PDF given</source>
        <translation>keine PDF-Datei angegeben</translation>
    </message>
    <message>
        <source>Try “quillmote-compress --help” for more.
</source>
        <translation>Mehr dazu mit „quillmote-compress --help“.
</translation>
    </message>
    <message>
        <source>--target-size takes a size, such as 5MB</source>
        <translation>--target-size erwartet eine Größe, etwa 5MB</translation>
    </message>
    <message>
        <source>--target-size “%1”: %2</source>
        <translation>--target-size „%1“: %2</translation>
    </message>
    <message>
        <source>a password is never taken from the arguments: use --password-stdin</source>
        <translation>ein Passwort wird nie aus den Argumenten gelesen: verwenden Sie --password-stdin</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>Passwort: </translation>
    </message>
    <message>
        <source>--password-stdin: standard input holds no password</source>
        <translation>--password-stdin: die Standardeingabe enthält kein Passwort</translation>
    </message>
    <message>
        <source>Usage: quillmote-compress [--preset low|balanced|high|custom | --target-size SIZE]
                          [--output DIR] [--keep-text | --no-keep-text]
                          [--mixed | --no-mixed] [--password-stdin] [--verbose] FILE...
       quillmote-compress --help | --version

Writes a smaller copy of each PDF, named {name}-small.pdf, into the output folder.

  --preset NAME  the quality preset: low (96 dpi), balanced (144 dpi), high (200 dpi)
                 or custom (from the settings); default: the preset chosen in the app
  --target-size SIZE
                 make each copy fit under SIZE, at the highest resolution and quality
                 that fit, such as 5MB, 800KB, 2.5M or 1.5MiB (KB, MB, GB count in
                 thousands, KiB, MiB, GiB in 1024s; no unit: bytes); at least 10 KB;
                 in place of --preset: the last of the two given counts
  --output DIR   write into DIR for this run only; default: the app&apos;s output folder
  --keep-text    keep the text (hidden text included, invisible over each picture, so
                 that the copy can be searched), links, outline, page labels and title;
                 default: as set in the app
  --no-keep-text keep none of them for this run, whatever the app&apos;s setting
  --mixed        keep pages as they are where that is smaller than their pictures, so
                 that they keep their text, drawings, forms and links; --no-mixed makes
                 every page a picture; default: as set in the app
  --password-stdin  read a password from the first line of standard input and try it
                 on each file that needs one; the copies need no password; a file it
                 does not open is a problem, “Wrong password” (exit status 1),
                 and the run goes on with the next file
  --verbose      also print the log&apos;s lines, with what went wrong underneath

Copies are printed on standard output, one line each; problems on standard error.

Exit status: 0 when every file gave a copy, 1 when a file had a problem or a copy
could not be saved, 2 for a usage error, 128 + the signal when interrupted: 130 for
Ctrl-C (SIGINT), 143 for SIGTERM, 129 for SIGHUP.
</source>
        <translation>Aufruf: quillmote-compress [--preset low|balanced|high|custom | --target-size GRÖSSE]
                          [--output ORDNER] [--keep-text | --no-keep-text]
                          [--mixed | --no-mixed] [--password-stdin] [--verbose] DATEI …
       quillmote-compress --help | --version

Schreibt eine kleinere Kopie jeder PDF-Datei mit dem Namen {Name}-small.pdf in den
Ausgabeordner.

  --preset NAME     die Qualitätsvorgabe: low (96 dpi), balanced (144 dpi), high (200 dpi)
                    oder custom (aus den Einstellungen); Vorgabe: die in der Anwendung
                    gewählte Qualität
  --target-size GRÖSSE
                    jede Kopie kleiner als GRÖSSE machen, mit der höchsten Auflösung und
                    Qualität, die hineinpassen, etwa 5MB, 800KB, 2,5M oder 1,5MiB (KB, MB,
                    GB zählen in Tausendern, KiB, MiB, GiB in 1024ern; ohne Einheit: Byte);
                    mindestens 10 kB; statt --preset: die zuletzt angegebene zählt
  --output ORDNER   nur für diesen Lauf in ORDNER schreiben; Vorgabe: der Ausgabeordner
                    der Anwendung
  --keep-text       den Text (auch verborgenen, unsichtbar über jedem Bild, damit die
                    Kopie durchsucht werden kann), Links, Lesezeichen, Seitennummern und
                    Titel behalten; Vorgabe: wie in der Anwendung eingestellt
  --no-keep-text    nichts davon behalten, nur für diesen Lauf, gleich wie in der
                    Anwendung eingestellt
  --mixed           Seiten so lassen, wie sie sind, wo das kleiner ist als ihr Bild, damit
                    sie ihren Text, ihre Zeichnungen, Formulare und Links behalten;
                    --no-mixed macht jede Seite zu einem Bild; Vorgabe: wie in der
                    Anwendung eingestellt
  --password-stdin  ein Passwort aus der ersten Zeile der Standardeingabe lesen und bei
                    jeder Datei versuchen, die eines braucht; die Kopien brauchen kein
                    Passwort; eine Datei, die es nicht öffnet, ist ein Problem („Falsches
                    Passwort“, Rückgabewert 1), und der Lauf geht mit der nächsten weiter
  --verbose         auch die Zeilen des Protokolls ausgeben, mit den Einzelheiten
                    (auf Englisch)

Die Kopien stehen in der Standardausgabe, eine Zeile je Datei; Probleme in der
Standardfehlerausgabe.

Rückgabewert: 0, wenn jede Datei eine Kopie ergab, 1, wenn eine Datei ein Problem hatte
oder eine Kopie nicht gespeichert werden konnte, 2 bei falschem Aufruf, 128 + das Signal
bei einer Unterbrechung: 130 für Strg+C (SIGINT), 143 für SIGTERM, 129 für SIGHUP.
</translation>
    </message>
</context>
<context>
    <name>ContentView</name>
    <message>
        <source>No file manager could show the copies. They are in “%1”.</source>
        <translation>Keine Dateiverwaltung konnte die Kopien anzeigen. Sie liegen in „%1“.</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Release to compress</source>
        <translation>Loslassen zum Komprimieren</translation>
    </message>
    <message>
        <source>Drop PDFs here</source>
        <translation>PDF-Dateien hier ablegen</translation>
    </message>
    <message>
        <source>Choose PDFs…</source>
        <translation>PDF-Dateien auswählen …</translation>
    </message>
</context>
<context>
    <name>Fit</name>
    <message>
        <source>Fit under %1</source>
        <translation>Höchstens %1</translation>
    </message>
    <message>
        <source>Made at %1 dpi, quality %2</source>
        <translation>Mit %1 dpi und %2 Qualität erstellt</translation>
    </message>
    <message>
        <source>Could not fit under %1: the smallest readable copy is %2</source>
        <translation>Nicht unter %1 möglich: Die kleinste lesbare Kopie hat %2</translation>
    </message>
</context>
<context>
    <name>Footer</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Skip File</source>
        <translation>Datei überspringen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Keep Results</source>
        <translation>Ergebnisse behalten</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Skip All Small Files</source>
        <translation>Alle kleinen auslassen</translation>
    </message>
    <message>
        <source>Skips this file and every later one of this batch whose copy would not be smaller, and lists them with the results</source>
        <translation>Überspringt diese Datei und jede spätere dieses Durchgangs, deren Kopie nicht kleiner würde, und führt sie bei den Ergebnissen auf</translation>
    </message>
</context>
<context>
    <name>GivenFolder</name>
    <message>
        <source>The folder “%1” does not exist.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
    <message>
        <source>“%1” is not a folder.</source>
        <translation>„%1“ ist kein Ordner.</translation>
    </message>
    <message>
        <source>You may not write into the folder “%1”.</source>
        <translation>Sie dürfen nicht in den Ordner „%1“ schreiben.</translation>
    </message>
</context>
<context>
    <name>Header</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Open…</source>
        <translation>Öffnen …</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
</context>
<context>
    <name>PDFChooser</name>
    <message>
        <source>PDF documents (*.pdf *.PDF)</source>
        <translation>PDF-Dokumente (*.pdf *.PDF)</translation>
    </message>
    <message>
        <source>Choose PDFs</source>
        <translation>PDF-Dateien auswählen</translation>
    </message>
    <message>
        <source>Replace PDF</source>
        <translation>PDF-Datei ersetzen</translation>
    </message>
</context>
<context>
    <name>PasswordEntry</name>
    <message>
        <source>Enter Password…</source>
        <translation>Passwort eingeben …</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
    <message>
        <source>Password for %1</source>
        <translation>Passwort für %1</translation>
    </message>
</context>
<context>
    <name>Problem</name>
    <message>
        <source>Original is smaller</source>
        <translation>Original ist kleiner</translation>
    </message>
    <message>
        <source>Password required</source>
        <translation>Passwort erforderlich</translation>
    </message>
    <message>
        <source>Not a PDF</source>
        <translation>Keine PDF-Datei</translation>
    </message>
    <message>
        <source>Cannot read PDF</source>
        <translation>PDF-Datei nicht lesbar</translation>
    </message>
    <message>
        <source>Page too large</source>
        <translation>Seite zu groß</translation>
    </message>
    <message>
        <source>Disk full</source>
        <translation>Datenträger voll</translation>
    </message>
    <message>
        <source>%1 · Copy discarded</source>
        <translation>%1 · Kopie verworfen</translation>
    </message>
    <message>
        <source>Choose an unlocked copy</source>
        <translation>Wählen Sie eine ungeschützte Kopie</translation>
    </message>
    <message>
        <source>Select a PDF document</source>
        <translation>Wählen Sie ein PDF-Dokument</translation>
    </message>
    <message>
        <source>Select a valid copy</source>
        <translation>Wählen Sie eine gültige Kopie</translation>
    </message>
    <message>
        <source>Use a lower resolution or another PDF</source>
        <translation>Verwenden Sie eine geringere Auflösung oder eine andere PDF-Datei</translation>
    </message>
    <message>
        <source>Free up space to continue</source>
        <translation>Geben Sie Speicherplatz frei, um fortzufahren</translation>
    </message>
    <message>
        <source>Copy discarded. %1</source>
        <translation>Kopie verworfen. %1</translation>
    </message>
    <message>
        <source>%1, %2. %3</source>
        <translation>%1, %2. %3</translation>
    </message>
    <message>
        <source>“Pictures only where smaller” in Settings keeps such pages.</source>
        <translation>„Bilder nur, wo kleiner“ in den Einstellungen behält solche Seiten.</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Falsches Passwort</translation>
    </message>
    <message>
        <source>Check the password and try again</source>
        <translation>Prüfen Sie das Passwort und versuchen Sie es erneut</translation>
    </message>
</context>
<context>
    <name>Quality</name>
    <message>
        <source>Low Size</source>
        <translation>Kleine Datei</translation>
    </message>
    <message>
        <source>Balanced</source>
        <translation>Ausgewogen</translation>
    </message>
    <message>
        <source>High Quality</source>
        <translation>Hohe Qualität</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
<context>
    <name>Recovery</name>
    <message>
        <source>Replace PDF…</source>
        <translation>PDF-Datei ersetzen …</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Try Low Size</source>
        <translation>Mit „Kleine Datei“ versuchen</translation>
    </message>
</context>
<context>
    <name>RefusedFiles</name>
    <message>
        <source>Quillmote could not save a copy. Deal with that first, then open the files again.</source>
        <translation>Quillmote konnte eine Kopie nicht speichern. Klären Sie das zuerst und öffnen Sie die Dateien dann erneut.</translation>
    </message>
    <message>
        <source>Quillmote is waiting for you to decide about a file. Open these again after that.</source>
        <translation>Quillmote wartet auf Ihre Entscheidung zu einer Datei. Öffnen Sie diese Dateien danach erneut.</translation>
    </message>
</context>
<context>
    <name>ResultList</name>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
</context>
<context>
    <name>SaveFailureAlert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Couldn’t Save PDF</source>
        <translation>PDF-Datei konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>“%1” couldn’t be saved to “%2”. Choose another folder in Settings, then try again.</source>
        <translation>„%1“ konnte nicht in „%2“ gespeichert werden. Wählen Sie in den Einstellungen einen anderen Ordner und versuchen Sie es dann erneut.</translation>
    </message>
</context>
<context>
    <name>SavedPDFTile</name>
    <message>
        <source>Ready</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>%1, %2, Ready</source>
        <translation>%1, %2, fertig</translation>
    </message>
    <message>
        <source>Drag into another app to attach this PDF, or use Show in Folder</source>
        <translation>Ziehen Sie die PDF-Datei in eine andere Anwendung, um sie anzuhängen, oder verwenden Sie „Im Ordner anzeigen“</translation>
    </message>
    <message>
        <source>No application could open “%1”.</source>
        <translation>Keine Anwendung konnte „%1“ öffnen.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>JPEG quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Speichern in</translation>
    </message>
    <message>
        <source>Choose…</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>Choose output folder</source>
        <translation>Ausgabeordner auswählen</translation>
    </message>
    <message>
        <source>Couldn’t Save Folder Access</source>
        <translation>Ordnerzugriff konnte nicht gespeichert werden</translation>
    </message>
    <message>
        <source>Choose the folder again, or choose a different one.</source>
        <translation>Wählen Sie den Ordner erneut oder einen anderen aus.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Keep text and links</source>
        <translation>Text und Links behalten</translation>
    </message>
    <message>
        <source>Copies keep the original’s text, hidden text included.</source>
        <translation>Kopien behalten den Text des Originals, auch verborgenen Text.</translation>
    </message>
    <message>
        <source>Choose Output Folder</source>
        <translation>Ausgabeordner auswählen</translation>
    </message>
    <message>
        <source>Pictures only where smaller</source>
        <translation>Bilder nur, wo kleiner</translation>
    </message>
    <message>
        <source>Other pages keep their text, drawings, forms and links.</source>
        <translation>Andere Seiten bleiben mit Text und Links, wie sie sind.</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>such as 5 MB</source>
        <translation>etwa 5 MB</translation>
    </message>
    <message>
        <source>Fit under size</source>
        <translation>Höchstgröße</translation>
    </message>
    <message>
        <source>Each copy gets the highest resolution and quality that fit.</source>
        <translation>Jede Kopie erhält die höchste Auflösung und Qualität, die hineinpasst.</translation>
    </message>
</context>
<context>
    <name>SettingsWindow</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>Sizes</name>
    <message>
        <source>%1, original %2</source>
        <translation>%1, Original %2</translation>
    </message>
    <message>
        <source>Pages kept, their images made smaller</source>
        <translation>Seiten behalten, ihre Bilder verkleinert</translation>
    </message>
    <message>
        <source>No page changed, only rewritten</source>
        <translation>Keine Seite geändert, nur neu geschrieben</translation>
    </message>
    <message>
        <source>Every page as a picture</source>
        <translation>Jede Seite als Bild</translation>
    </message>
    <message>
        <source>%1 of %2 pages as pictures</source>
        <translation>%1 von %2 Seiten als Bilder</translation>
    </message>
    <message>
        <source>Not password-protected</source>
        <translation>Ohne Passwortschutz</translation>
    </message>
</context>
<context>
    <name>SkippedFiles</name>
    <message>
        <source>1 file skipped: the original is smaller</source>
        <translation>1 Datei übersprungen: Das Original ist kleiner</translation>
    </message>
    <message>
        <source>%1, skipped, original is smaller: %2, copy %3</source>
        <translation>%1, übersprungen, Original ist kleiner: %2, Kopie %3</translation>
    </message>
    <message numerus="yes">
        <source>%n files skipped: the original is smaller</source>
        <translation>
            <numerusform>%n Datei übersprungen: Das Original ist kleiner</numerusform>
            <numerusform>%n Dateien übersprungen: Das Original ist kleiner</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TargetSize</name>
    <message>
        <source>Enter a size, such as %1.</source>
        <translation>Geben Sie eine Größe ein, etwa %1.</translation>
    </message>
    <message>
        <source>Write a number and a unit, such as %1.</source>
        <translation>Schreiben Sie eine Zahl und eine Einheit, etwa %1.</translation>
    </message>
    <message>
        <source>A size cannot be negative.</source>
        <translation>Eine Größe kann nicht negativ sein.</translation>
    </message>
    <message>
        <source>A size must be more than zero.</source>
        <translation>Eine Größe muss mehr als null sein.</translation>
    </message>
    <message>
        <source>Write decimals with a point, such as %1.</source>
        <translation>Schreiben Sie Dezimalstellen mit Punkt, etwa %1.</translation>
    </message>
    <message>
        <source>Too small for a readable PDF: at least %1.</source>
        <translation>Zu klein für ein lesbares PDF: mindestens %1.</translation>
    </message>
    <message>
        <source>Too large: at most %1.</source>
        <translation>Zu groß: höchstens %1.</translation>
    </message>
    <message>
        <source>TB</source>
        <translation>TB</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>GB</translation>
    </message>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>KB</source>
        <translation>kB</translation>
    </message>
    <message>
        <source>Unknown unit “%1”; use %2, %3 or %4.</source>
        <translation>Unbekannte Einheit „%1“; verwenden Sie %2, %3 oder %4.</translation>
    </message>
</context>
<context>
    <name>WindowTitle</name>
    <message>
        <source>Compressing</source>
        <translation>Wird komprimiert</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>Wird geprüft</translation>
    </message>
    <message>
        <source>1 PDF ready</source>
        <translation>1 PDF-Datei fertig</translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs ready</source>
        <translation>
            <numerusform>%n PDF-Datei fertig</numerusform>
            <numerusform>%n PDF-Dateien fertig</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillmote::BatchNotices</name>
    <message>
        <source>%1 saved</source>
        <translation>%1 eingespart</translation>
    </message>
    <message>
        <source>1 file was already smaller</source>
        <translation>1 Datei war bereits kleiner</translation>
    </message>
    <message numerus="yes">
        <source>%n files were already smaller</source>
        <translation>
            <numerusform>%n Datei war bereits kleiner</numerusform>
            <numerusform>%n Dateien waren bereits kleiner</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillmote::DesktopNotifications</name>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
</context>
<context>
    <name>quillmote::ProblemAnnouncer</name>
    <message>
        <source>1 PDF ready</source>
        <translation>1 PDF-Datei fertig</translation>
    </message>
    <message numerus="yes">
        <source>%n PDFs ready</source>
        <translation>
            <numerusform>%n PDF-Datei fertig</numerusform>
            <numerusform>%n PDF-Dateien fertig</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>quillmote::SettingsModel</name>
    <message>
        <source>Resolution (%1 DPI)</source>
        <translation>Auflösung (%1 DPI)</translation>
    </message>
    <message>
        <source>%1 DPI</source>
        <translation>%1 DPI</translation>
    </message>
    <message>
        <source>JPEG quality (%1%)</source>
        <translation>JPEG-Qualität (%1 %)</translation>
    </message>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Fit under</source>
        <translation>Höchstgröße</translation>
    </message>
</context>
<context>
    <name>quillmote::compress::CompressRun</name>
    <message>
        <source>%1: checking</source>
        <translation>%1: wird geprüft</translation>
    </message>
    <message>
        <source>“%1” couldn’t be saved to “%2”.</source>
        <translation>„%1“ konnte nicht in „%2“ gespeichert werden.</translation>
    </message>
    <message>
        <source>File does not exist — Check its name and folder</source>
        <translation>Datei existiert nicht — Prüfen Sie Namen und Ordner</translation>
    </message>
    <message>
        <source>Password required — Give it on standard input with --password-stdin</source>
        <translation>Passwort erforderlich — Geben Sie es mit --password-stdin über die Standardeingabe an</translation>
    </message>
    <message>
        <source>Wrong password — The password on standard input does not open it</source>
        <translation>Falsches Passwort — Das Passwort aus der Standardeingabe öffnet die Datei nicht</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <extracomment>A file&apos;s name, then how far its copy has come: &quot;report.pdf: 3 / 10 pages&quot;, or &quot;report.pdf: Finding the size…&quot; before the pages of a copy fitted under a size.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
</TS>
