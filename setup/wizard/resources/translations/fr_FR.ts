<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Assistant de maintenance Ombrevaltine</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivant</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Précédent</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Terminer</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Sélectionnez l&apos;opération de maintenance souhaitée :&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Réparer</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>&amp;Désinstaller</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>Sélection des fonctionnalités</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Sélectionnez les fonctionnalités à installer ou à supprimer.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Sélectionnez les fonctionnalités que vous souhaitez installer. Désélectionnez celles que vous ne souhaitez pas installer ou que vous voulez supprimer.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Console d&apos;administration</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Agent de sauvegarde</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Pilote d&apos;instantanés</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Services de montage</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>Outil MWDiagnostic</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>Contrat de licence MWDiagnostic</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Veuillez lire le contrat de licence suivant.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>L&apos;installation de l&apos;outil MWDiagnostic nécessite l&apos;acceptation de ce contrat de licence supplémentaire.
Veuillez lire et accepter le contrat de licence, ou désélectionner l&apos;installation de MWDiagnostic.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>J&apos;a&amp;ccepte les termes du contrat de licence.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>Je &amp;n&apos;accepte pas les termes du contrat de licence.</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimer</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>Prêt à effectuer les modifications</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>L&apos;assistant est prêt à effectuer l&apos;opération demandée.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>Cliquez sur Suivant pour commencer l&apos;opération.

Pour vérifier ou modifier vos paramètres, cliquez sur Précédent. Cliquez sur Annuler pour quitter l&apos;assistant.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Suivant</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>Traitement en cours</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>L&apos;opération demandée est en cours. N&apos;éteignez pas votre ordinateur.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;Opération terminée&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;Votre produit Ombrevaltine&amp;reg; a été modifié avec succès. Redémarrez l&apos;ordinateur pour finaliser les modifications.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Oui, je veux redémarrer mon ordinateur maintenant.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;Non, je redémarrerai mon ordinateur plus tard.</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>Cliquez sur Terminer pour quitter.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Cliquez sur Terminer pour quitter l&apos;assistant.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;Échec de l&apos;opération&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>L&apos;opération n&apos;a pas été lancée et rien n&apos;a été modifié sur votre ordinateur : les arguments d&apos;installation dépasseraient les 1023 caractères que le programme d&apos;installation peut enregistrer.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>L&apos;opération n&apos;a pas été lancée et rien n&apos;a été modifié sur votre ordinateur : les paramètres enregistrés lors de l&apos;installation du produit sont absents, dépassent 1023 caractères ou sont endommagés.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>La modification n&apos;a pas abouti : le programme d&apos;installation a signalé une erreur. Le produit a été réinstallé tel qu&apos;il était auparavant.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>La modification n&apos;a pas abouti et le produit n&apos;a pas pu être réinstallé tel qu&apos;il était auparavant. Exécutez le programme d&apos;installation du produit pour le réinstaller.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>L&apos;opération n&apos;a pas abouti : le programme d&apos;installation a signalé une erreur.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>Le journal d&apos;installation est %1.</translation>
    </message>
</context>
</TS>
