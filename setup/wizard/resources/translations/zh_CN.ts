<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Ombrevaltine 维护向导</translation>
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
        <translation>&lt;b&gt;请选择所需的维护操作：&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>修改(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>修复(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>卸载(&amp;U)</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>选择功能</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>选择要安装或删除的功能。</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>选择要安装的功能。取消选择不想安装或想要删除的功能。</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>管理控制台</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>备份代理</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>快照驱动程序</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>装载服务</translation>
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
        <translation>MWDiagnostic 许可协议</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>请阅读下面的许可协议。</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>安装 MWDiagnostic 工具需要接受此附加许可协议。
请阅读并接受许可协议，或取消选择 MWDiagnostic 的安装。</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>我接受许可协议中的条款(&amp;A)</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>我不接受许可协议中的条款(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>打印(&amp;P)</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>准备执行更改</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>向导已准备好执行所请求的操作。</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>单击“下一步”开始操作。

如果要查看或更改任何设置，请单击“上一步”。单击“取消”退出向导。</translation>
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
        <translation>正在处理</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>正在执行所请求的操作。请勿关闭计算机。</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;操作完成&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;已成功修改您的 Ombrevaltine&amp;reg; 产品。请重新启动计算机以完成更改。&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>是，立即重新启动计算机(&amp;Y)</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>否，稍后重新启动计算机(&amp;N)</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>单击“完成”退出。</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>单击“完成”退出向导。</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;操作失败&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>操作未启动，计算机上未做任何更改：安装参数将超过安装程序可以保存的 1023 个字符。</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>操作未启动，计算机上未做任何更改：安装产品时保存的设置丢失、超过 1023 个字符或已损坏。</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>修改未完成：安装程序报告了错误。产品已按原样重新安装。</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>修改未完成，且无法按原样重新安装产品。请运行产品的安装程序重新安装。</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>操作未完成：安装程序报告了错误。</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>安装日志为 %1。</translation>
    </message>
</context>
</TS>
