<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Ombrevaltine 維護精靈</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>下一步(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>上一步(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>取消(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>完成(&amp;F)</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;請選擇所需的維護作業：&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>修改(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>修復(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>解除安裝(&amp;U)</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>選取功能</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>選取要安裝或移除的功能。</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>選取要安裝的功能。取消選取不想安裝或要移除的功能。</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>管理主控台</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>備份代理程式</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>快照驅動程式</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>掛接服務</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>MWDiagnostic 工具</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>MWDiagnostic 授權合約</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>請閱讀下列授權合約。</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>安裝 MWDiagnostic 工具需要接受此附加授權合約。
請閱讀並接受授權合約，或取消選取 MWDiagnostic 的安裝。</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>我接受授權合約中的條款(&amp;A)</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>我不接受授權合約中的條款(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>列印(&amp;P)</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>準備執行變更</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>精靈已準備好執行所要求的作業。</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>按一下 [下一步] 開始作業。

若要檢閱或變更任何設定，請按一下 [上一步]。按一下 [取消] 結束精靈。</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>下一步(&amp;N)</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>正在處理</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>正在執行所要求的作業。請勿關閉電腦。</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;作業完成&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;已成功修改您的 Ombrevaltine&amp;reg; 產品。請重新啟動電腦以完成變更。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>是，立即重新啟動電腦(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>否，稍後重新啟動電腦(&amp;N)</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>按一下 [完成] 結束。</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>按一下 [完成] 結束精靈。</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;作業失敗&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>作業未啟動，電腦上未進行任何變更：安裝引數將超過安裝程式可儲存的 1023 個字元。</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>作業未啟動，電腦上未進行任何變更：安裝產品時儲存的設定遺失、超過 1023 個字元或已損毀。</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>修改未完成：安裝程式回報了錯誤。產品已依原樣重新安裝。</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>修改未完成，且無法依原樣重新安裝產品。請執行產品的安裝程式重新安裝。</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>作業未完成：安裝程式回報了錯誤。</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>安裝記錄檔為 %1。</translation>
    </message>
</context>
</TS>
