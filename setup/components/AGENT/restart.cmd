@echo off
rem Restarts the backup agent service.
net stop MarlowenSvc
net start MarlowenSvc
