<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Ombrevaltine Wartungsassistent</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig stellen</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Wählen Sie den gewünschten Wartungsvorgang aus:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Ändern</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Reparieren</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>&amp;Deinstallieren</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>Funktionen auswählen</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Wählen Sie die Funktionen aus, die installiert oder entfernt werden sollen.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Wählen Sie die Funktionen aus, die Sie installieren möchten. Heben Sie die Auswahl der Funktionen auf, die Sie nicht installieren oder die Sie entfernen möchten.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Verwaltungskonsole</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Sicherungs-Agent</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Snapshot-Treiber</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Einbindungsdienste</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>MWDiagnostic-Tool</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>MWDiagnostic-Lizenzvereinbarung</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Bitte lesen Sie die folgende Lizenzvereinbarung.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>Für die Installation des MWDiagnostic-Tools müssen Sie diese zusätzliche Lizenzvereinbarung annehmen.
Lesen und akzeptieren Sie die Lizenzvereinbarung, oder heben Sie die Auswahl der MWDiagnostic-Installation auf.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>Ich a&amp;kzeptiere die Bedingungen der Lizenzvereinbarung.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>Ich akzeptiere die Bedingungen der Lizenzvereinbarung &amp;nicht.</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>Bereit zum Durchführen der Änderungen</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>Der Assistent ist bereit, den angeforderten Vorgang auszuführen.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>Klicken Sie auf „Weiter“, um den Vorgang zu starten.

Klicken Sie auf „Zurück“, wenn Sie Ihre Einstellungen überprüfen oder ändern möchten. Klicken Sie auf „Abbrechen“, um den Assistenten zu beenden.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>Verarbeitung läuft</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>Der angeforderte Vorgang wird ausgeführt. Schalten Sie den Computer nicht aus.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;Vorgang abgeschlossen&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Ja, ich möchte den Computer jetzt neu starten.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;Nein, ich starte den Computer später neu.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Klicken Sie auf „Fertig stellen“, um den Assistenten zu beenden.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;Vorgang fehlgeschlagen&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>Der Vorgang wurde nicht gestartet, und auf Ihrem Computer wurde nichts geändert: Die Setup-Argumente wären länger als die 1023 Zeichen, die das Setup speichern kann.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>Der Vorgang wurde nicht gestartet, und auf Ihrem Computer wurde nichts geändert: Die bei der Installation des Produkts gespeicherten Einstellungen fehlen, sind länger als 1023 Zeichen oder beschädigt.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>Die Änderung wurde nicht abgeschlossen: Das Setup hat einen Fehler gemeldet. Das Produkt wurde so wie zuvor erneut installiert.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>Die Änderung wurde nicht abgeschlossen, und das Produkt konnte nicht wie zuvor erneut installiert werden. Führen Sie das Setup-Programm des Produkts aus, um es erneut zu installieren.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>Der Vorgang wurde nicht abgeschlossen: Das Setup hat einen Fehler gemeldet.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>Das Installationsprotokoll ist %1.</translation>
    </message>
</context>
</TS>
