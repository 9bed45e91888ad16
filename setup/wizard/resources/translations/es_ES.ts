<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Asistente de mantenimiento de Ombrevaltine</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Atrás</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Finalizar</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Seleccione la operación de mantenimiento que desea realizar:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modificar</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Reparar</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>&amp;Desinstalar</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>Seleccionar características</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Seleccione las características que desea instalar o quitar.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Seleccione las características que desea instalar. Anule la selección de las que no desea instalar o que desea quitar.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Consola de administración</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Agente de copia de seguridad</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Controlador de instantáneas</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Servicios de montaje</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>Herramienta MWDiagnostic</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>Contrato de licencia de MWDiagnostic</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Lea el siguiente contrato de licencia.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>Para instalar la herramienta MWDiagnostic es necesario aceptar este contrato de licencia adicional.
Lea y acepte el contrato de licencia, o anule la selección de la instalación de MWDiagnostic.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>Ac&amp;epto los términos del contrato de licencia.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>&amp;No acepto los términos del contrato de licencia.</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Imprimir</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>Listo para realizar los cambios</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>El asistente está listo para realizar la operación solicitada.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>Haga clic en Siguiente para iniciar la operación.

Si desea revisar o cambiar alguna de las opciones, haga clic en Atrás. Haga clic en Cancelar para salir del asistente.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Siguiente</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>Procesando</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>La operación solicitada está en curso. No apague el equipo.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;Operación completada&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;El producto de Ombrevaltine&amp;reg; se ha modificado correctamente. Reinicie el equipo para completar los cambios.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Sí, deseo reiniciar el equipo ahora.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;No, reiniciaré el equipo más tarde.</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>Haga clic en Finalizar para salir.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Haga clic en Finalizar para salir del asistente.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;Error en la operación&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>La operación no se inició y no se cambió nada en el equipo: los argumentos de instalación superarían los 1023 caracteres que el programa de instalación puede guardar.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>La operación no se inició y no se cambió nada en el equipo: la configuración guardada al instalar el producto falta, supera los 1023 caracteres o está dañada.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>La modificación no se completó: el programa de instalación notificó un error. El producto se volvió a instalar tal como estaba.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>La modificación no se completó y el producto no se pudo volver a instalar tal como estaba. Ejecute el programa de instalación del producto para instalarlo de nuevo.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>La operación no se completó: el programa de instalación notificó un error.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>El registro de instalación es %1.</translation>
    </message>
</context>
</TS>
