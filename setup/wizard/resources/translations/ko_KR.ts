<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Ombrevaltine 유지 관리 마법사</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>다음(&amp;N)</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>뒤로(&amp;B)</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>취소(&amp;C)</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>마침(&amp;F)</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;원하는 유지 관리 작업을 선택하십시오:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>수정(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>복구(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>제거(&amp;U)</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>기능 선택</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>설치하거나 제거할 기능을 선택하십시오.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>설치할 기능을 선택하십시오. 설치하지 않거나 제거할 기능은 선택을 해제하십시오.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>관리 콘솔</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>백업 에이전트</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>스냅숏 드라이버</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>탑재 서비스</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>MWDiagnostic 도구</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>MWDiagnostic 사용권 계약</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>다음 사용권 계약을 읽어 주십시오.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>MWDiagnostic 도구를 설치하려면 이 추가 사용권 계약에 동의해야 합니다.
사용권 계약을 읽고 동의하거나 MWDiagnostic 설치를 선택 해제하십시오.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>사용권 계약 조건에 동의합니다(&amp;A).</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>사용권 계약 조건에 동의하지 않습니다(&amp;D).</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>인쇄(&amp;P)</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>변경 작업 준비 완료</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>마법사가 요청한 작업을 수행할 준비가 되었습니다.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>작업을 시작하려면 [다음]을 클릭하십시오.

설정을 검토하거나 변경하려면 [뒤로]를 클릭하십시오. 마법사를 종료하려면 [취소]를 클릭하십시오.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>다음(&amp;N)</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>처리 중</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>요청한 작업을 진행 중입니다. 컴퓨터를 끄지 마십시오.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;작업 완료&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;Ombrevaltine&amp;reg; 제품이 수정되었습니다. 변경 내용을 적용하려면 컴퓨터를 다시 시작하십시오.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>예, 지금 컴퓨터를 다시 시작합니다(&amp;Y).</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>아니요, 나중에 컴퓨터를 다시 시작합니다(&amp;N).</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>종료하려면 [마침]을 클릭하십시오.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>마법사를 종료하려면 [마침]을 클릭하십시오.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;작업 실패&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>작업이 시작되지 않았으며 컴퓨터에서 아무것도 변경되지 않았습니다. 설치 인수가 설치 프로그램이 저장할 수 있는 1023자를 넘습니다.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>작업이 시작되지 않았으며 컴퓨터에서 아무것도 변경되지 않았습니다. 제품 설치 시 저장된 설정이 없거나, 1023자를 넘거나, 손상되었습니다.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>수정이 완료되지 않았습니다. 설치 프로그램이 오류를 보고했습니다. 제품이 이전 상태로 다시 설치되었습니다.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>수정이 완료되지 않았으며 제품을 이전 상태로 다시 설치할 수 없었습니다. 제품의 설치 프로그램을 실행하여 다시 설치하십시오.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>작업이 완료되지 않았습니다. 설치 프로그램이 오류를 보고했습니다.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>설치 로그는 %1입니다.</translation>
    </message>
</context>
</TS>
