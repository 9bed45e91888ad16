<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Procedura guidata di manutenzione Ombrevaltine</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Avanti</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Indietro</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Ann&amp;ulla</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fine</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Selezionare l&apos;operazione di manutenzione desiderata:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modifica</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Ripristina</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>&amp;Disinstalla</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>Selezione delle funzionalità</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Selezionare le funzionalità da installare o rimuovere.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Selezionare le funzionalità da installare. Deselezionare quelle che non si desidera installare o che si desidera rimuovere.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Console di gestione</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Agente di backup</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Driver snapshot</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Servizi di montaggio</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>Strumento MWDiagnostic</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>Contratto di licenza di MWDiagnostic</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Leggere il seguente contratto di licenza.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>L&apos;installazione dello strumento MWDiagnostic richiede l&apos;accettazione di questo contratto di licenza aggiuntivo.
Leggere e accettare il contratto di licenza oppure deselezionare l&apos;installazione di MWDiagnostic.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>Acce&amp;tto i termini del contratto di licenza.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>&amp;Non accetto i termini del contratto di licenza.</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Stampa</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>Pronto per eseguire le modifiche</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>La procedura guidata è pronta per eseguire l&apos;operazione richiesta.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>Fare clic su Avanti per avviare l&apos;operazione.

Per rivedere o modificare le impostazioni, fare clic su Indietro. Fare clic su Annulla per uscire dalla procedura guidata.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Avanti</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>Elaborazione in corso</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>L&apos;operazione richiesta è in corso. Non spegnere il computer.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;Operazione completata&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;Il prodotto Ombrevaltine&amp;reg; è stato modificato correttamente. Riavviare il computer per completare le modifiche.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Sì, desidero riavviare il computer adesso.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;No, riavvierò il computer più tardi.</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>Fare clic su Fine per uscire.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Fare clic su Fine per uscire dalla procedura guidata.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;Operazione non riuscita&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>L&apos;operazione non è stata avviata e nel computer non è stato modificato nulla: gli argomenti di installazione supererebbero i 1023 caratteri che il programma di installazione può memorizzare.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>L&apos;operazione non è stata avviata e nel computer non è stato modificato nulla: le impostazioni memorizzate durante l&apos;installazione del prodotto mancano, superano i 1023 caratteri o sono danneggiate.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>La modifica non è stata completata: il programma di installazione ha segnalato un errore. Il prodotto è stato reinstallato com&apos;era prima.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>La modifica non è stata completata e non è stato possibile reinstallare il prodotto com&apos;era prima. Eseguire il programma di installazione del prodotto per reinstallarlo.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>L&apos;operazione non è stata completata: il programma di installazione ha segnalato un errore.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>Il registro di installazione è %1.</translation>
    </message>
</context>
</TS>
