' Creates a shortcut to a program: /target:PROGRAM /shortcut:NAME saves NAME.lnk in the current folder.
Option Explicit
Dim args, shell, link
Set args = WScript.Arguments.Named
Set shell = WScript.CreateObject("WScript.Shell")
Set link = shell.CreateShortcut(args.Item("shortcut") & ".lnk")
link.TargetPath = args.Item("target")
link.WindowStyle = 1
link.Save
