@echo off
rem Stand-in of the MWDiagnostic support tool: it names the rule sets it would apply and where its
rem report would go, and collects nothing. The tool itself is delivered by support on request.
setlocal
set REPORT=%~dp0MWDiagnostic-report.txt
echo MWDiagnostic stand-in > "%REPORT%"
for %%R in ("%~dp0Rules\*.rules") do echo rule set: %%~nxR >> "%REPORT%"
echo report: %REPORT%
exit /b 0
