<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR" sourcelanguage="en_US">
<context>
    <name>UninstallWizard</name>
    <message>
        <source>Ombrevaltine Maintenance Wizard</source>
        <translation>Ombrevaltine Bakım Sihirbazı</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;İleri</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Geri</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>İ&amp;ptal</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Son</translation>
    </message>
</context>
<context>
    <name>ModePage</name>
    <message>
        <source>&lt;b&gt;Select the desired maintenance operation:&lt;/b&gt;</source>
        <translation>&lt;b&gt;İstediğiniz bakım işlemini seçin:&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Değiştir</translation>
    </message>
    <message>
        <source>&amp;Repair</source>
        <translation>&amp;Onar</translation>
    </message>
    <message>
        <source>&amp;Uninstall</source>
        <translation>&amp;Kaldır</translation>
    </message>
</context>
<context>
    <name>FeaturesPage</name>
    <message>
        <source>Select Features</source>
        <translation>Özellikleri Seçin</translation>
    </message>
    <message>
        <source>Select the features to be installed or removed.</source>
        <translation>Yüklenecek veya kaldırılacak özellikleri seçin.</translation>
    </message>
    <message>
        <source>Select the features you want to install. Deselect any features you do not want to install or you want removed.</source>
        <translation>Yüklemek istediğiniz özellikleri seçin. Yüklemek istemediğiniz veya kaldırılmasını istediğiniz özelliklerin seçimini kaldırın.</translation>
    </message>
    <message>
        <source>Management Console</source>
        <translation>Yönetim Konsolu</translation>
    </message>
    <message>
        <source>Backup Agent</source>
        <translation>Yedekleme Aracısı</translation>
    </message>
    <message>
        <source>SnapShot Driver</source>
        <translation>Anlık Görüntü Sürücüsü</translation>
    </message>
    <message>
        <source>Mount Services</source>
        <translation>Bağlama Hizmetleri</translation>
    </message>
    <message>
        <source>Hollowmere</source>
        <translation>Hollowmere</translation>
    </message>
    <message>
        <source>MWDiagnostic Tool</source>
        <translation>MWDiagnostic Aracı</translation>
    </message>
</context>
<context>
    <name>MWDiagEULAPage</name>
    <message>
        <source>MWDiagnostic License Agreement</source>
        <translation>MWDiagnostic Lisans Sözleşmesi</translation>
    </message>
    <message>
        <source>Please read the following license agreement.</source>
        <translation>Lütfen aşağıdaki lisans sözleşmesini okuyun.</translation>
    </message>
    <message>
        <source>Installation of the MWDiagnostic Tool requires acceptance of this additional license agreement.
Please read and accept the license agreement, or deselect MWDiagnostic installation.</source>
        <translation>MWDiagnostic Aracı&apos;nın yüklenmesi için bu ek lisans sözleşmesinin kabul edilmesi gerekir.
Lütfen lisans sözleşmesini okuyup kabul edin veya MWDiagnostic yüklemesinin seçimini kaldırın.</translation>
    </message>
    <message>
        <source>I &amp;accept the terms of the license agreement.</source>
        <translation>Lisans sözleşmesinin koşullarını k&amp;abul ediyorum.</translation>
    </message>
    <message>
        <source>I &amp;do not accept the terms of the license agreement.</source>
        <translation>Lisans sözleşmesinin koşullarını kabul et&amp;miyorum.</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Yazdır</translation>
    </message>
</context>
<context>
    <name>InstallPage</name>
    <message>
        <source>Ready to perform changes</source>
        <translation>Değişiklikleri yapmaya hazır</translation>
    </message>
    <message>
        <source>The wizard is ready to perfom the requested operation.</source>
        <translation>Sihirbaz istenen işlemi gerçekleştirmeye hazır.</translation>
    </message>
    <message>
        <source>Click Next to begin the operation.

If you want to review or change any of your settings, click Back. Click Cancel to exit the wizard.</source>
        <translation>İşlemi başlatmak için İleri&apos;ye tıklayın.

Ayarlarınızı gözden geçirmek veya değiştirmek istiyorsanız Geri&apos;ye tıklayın. Sihirbazdan çıkmak için İptal&apos;e tıklayın.</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;İleri</translation>
    </message>
</context>
<context>
    <name>ProgressPage</name>
    <message>
        <source>Processing</source>
        <translation>İşleniyor</translation>
    </message>
    <message>
        <source>The requested operation is in progress. Do not turn off your computer.</source>
        <translation>İstenen işlem sürüyor. Bilgisayarınızı kapatmayın.</translation>
    </message>
</context>
<context>
    <name>ConclusionPage</name>
    <message>
        <source>&lt;b&gt;Operation Complete&lt;/b&gt;</source>
        <translation>&lt;b&gt;İşlem Tamamlandı&lt;/b&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;Your Ombrevaltine&amp;reg; product has been successfully modified. Restart your computer to finalize changes.&lt;/html&gt;</source>
        <translation>&lt;html&gt;Ombrevaltine&amp;reg; ürününüz başarıyla değiştirildi. Değişiklikleri tamamlamak için bilgisayarınızı yeniden başlatın.&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&amp;Yes, I want to restart my computer now.</source>
        <translation>&amp;Evet, bilgisayarımı şimdi yeniden başlatmak istiyorum.</translation>
    </message>
    <message>
        <source>&amp;No, I will restart my computer later.</source>
        <translation>&amp;Hayır, bilgisayarımı daha sonra yeniden başlatacağım.</translation>
    </message>
    <message>
        <source>Click Finish to exit.</source>
        <translation>Çıkmak için Son&apos;a tıklayın.</translation>
    </message>
    <message>
        <source>Click Finish to exit wizard.</source>
        <translation>Sihirbazdan çıkmak için Son&apos;a tıklayın.</translation>
    </message>
    <message>
        <source>&lt;b&gt;Operation Failed&lt;/b&gt;</source>
        <translation>&lt;b&gt;İşlem Başarısız&lt;/b&gt;</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the setup arguments would be longer than the 1023 characters that the setup can store.</source>
        <translation>İşlem başlatılmadı ve bilgisayarınızda hiçbir şey değiştirilmedi: kurulum bağımsız değişkenleri, kurulumun saklayabileceği 1023 karakterden uzun olurdu.</translation>
    </message>
    <message>
        <source>The operation was not started, and nothing on your computer was changed: the settings stored when the product was installed are missing, longer than 1023 characters or damaged.</source>
        <translation>İşlem başlatılmadı ve bilgisayarınızda hiçbir şey değiştirilmedi: ürün kurulurken saklanan ayarlar eksik, 1023 karakterden uzun veya bozuk.</translation>
    </message>
    <message>
        <source>The modification did not complete: the setup reported a failure. The product was installed again as it was before.</source>
        <translation>Değişiklik tamamlanmadı: kurulum bir hata bildirdi. Ürün önceki haliyle yeniden kuruldu.</translation>
    </message>
    <message>
        <source>The modification did not complete, and the product could not be installed again as it was before. Run the product&apos;s setup program to install it again.</source>
        <translation>Değişiklik tamamlanmadı ve ürün önceki haliyle yeniden kurulamadı. Ürünü yeniden kurmak için ürünün kurulum programını çalıştırın.</translation>
    </message>
    <message>
        <source>The operation did not complete: the setup reported a failure.</source>
        <translation>İşlem tamamlanmadı: kurulum bir hata bildirdi.</translation>
    </message>
    <message>
        <source>The installation log is %1.</source>
        <translation>Kurulum günlüğü: %1.</translation>
    </message>
</context>
</TS>
