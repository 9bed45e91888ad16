' The named arguments read through the collection's default member: WScript.Arguments.Named("name").
Option Explicit
Dim shell, link
Set shell = WScript.CreateObject("WScript.Shell")
Set link = shell.CreateShortcut(WScript.Arguments.Named("shortcut") & ".lnk")
link.TargetPath = WScript.Arguments.Named("target")
link.Save
