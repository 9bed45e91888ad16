#pragma once
// The registry of a machine (its registry.db), as the host layer lays it out.
namespace winhost {

// The SID of the machine's one user account: HKEY_CURRENT_USER is HKEY_USERS\<this SID>, and
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList\<this SID> holds its profile.
inline constexpr char16_t kUserSid[] = u"S-1-5-21-3623811015-3361044348-30300820-1013";

}  // namespace winhost
