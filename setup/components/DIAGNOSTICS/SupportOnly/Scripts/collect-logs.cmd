@echo off
rem Copies the product's logs next to the diagnostic report for the support team.
setlocal
set TARGET=%~dp0..\CollectedLogs
if not exist "%TARGET%" mkdir "%TARGET%"
copy /y "%ProgramFiles%\Ombrevaltine\Marlowen\Logs\*.txt" "%TARGET%" >nul 2>&1
echo logs collected in %TARGET%
