<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Assistente de Manutenção da Ombrevaltine</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Seguinte</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Anterior</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>Concl&amp;uir</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;Selecione a operação de manutenção pretendida:&lt;/b&gt;</translation>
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
        <translation>Selecionar funcionalidades</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Selecione as funcionalidades a instalar ou a remover.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Selecione as funcionalidades que pretende instalar. Desmarque as funcionalidades que não pretende instalar ou que pretende remover.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Consola de gestão</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Agente de cópia de segurança</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Controlador de instantâneos</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Serviços de montagem</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>Ferramenta MWDiagnostic</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>Contrato de Licença do MWDiagnostic</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Leia o seguinte contrato de licença.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>A instalação da Ferramenta MWDiagnostic exige a aceitação deste contrato de licença adicional.
Leia e aceite o contrato de licença ou desmarque a instalação do MWDiagnostic.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>Ac&amp;eito os termos do contrato de licença.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>&amp;Não aceito os termos do contrato de licença.</translation>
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
        <translation>Pronto para efetuar as alterações</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>O assistente está pronto para efetuar a operação pedida.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>Clique em Seguinte para iniciar a operação.

Se pretender rever ou alterar alguma das definições, clique em Anterior. Clique em Cancelar para sair do assistente.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Seguinte</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>A processar</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>A operação pedida está em curso. Não desligue o computador.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;Operação concluída&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;O produto Ombrevaltine&amp;reg; foi modificado com êxito. Reinicie o computador para concluir as alterações.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Sim, pretendo reiniciar o computador agora.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;Não, reiniciarei o computador mais tarde.</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>Clique em Concluir para sair.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Clique em Concluir para sair do assistente.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;Falha na operação&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>A operação não foi iniciada e nada foi alterado no computador: os argumentos de instalação excederiam os 1023 caracteres que o programa de configuração consegue guardar.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>A operação não foi iniciada e nada foi alterado no computador: as definições guardadas quando o produto foi instalado estão em falta, excedem 1023 caracteres ou estão danificadas.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>A modificação não foi concluída: o programa de configuração comunicou uma falha. O produto foi instalado novamente tal como estava.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>A modificação não foi concluída e não foi possível instalar novamente o produto tal como estava. Execute o programa de configuração do produto para o instalar novamente.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>A operação não foi concluída: o programa de configuração comunicou uma falha.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>O registo de instalação é %1.</translation>
    </message>
</context>
</TS>
