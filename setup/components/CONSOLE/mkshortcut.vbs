' mkshortcut.vbs /target:"C:\Folder\Program.exe" /shortcut:Name
' Saves Name.lnk in the current folder: a shortcut to the target that opens it in a normal window.
Option Explicit
Dim Shell, Link
Set Shell = WScript.CreateObject("WScript.Shell")
Set Link = Shell.CreateShortcut(WScript.Arguments.Named("shortcut") & ".lnk")
Link.TargetPath = WScript.Arguments.Named("target")
Link.WindowStyle = 1
Link.Save
