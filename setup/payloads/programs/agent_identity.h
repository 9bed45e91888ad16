#pragma once
// The agent service's COM identity and settings key, shared by MarlowenSvc.exe and the scripts of the
// component store (svcunreg.bin, _MarlowenSvc.tlb) that name the same keys.
#include "payload.h"

namespace payload {

inline const WCHAR* const kAgentAppId = WSTR("{3F8C2D71-9A4E-4B06-8E5D-C17A2F9B0E43}");
inline const WCHAR* const kAgentClsid = WSTR("{A6D14E38-72B9-4C5F-9E01-3B8F6C2D7A95}");
inline const WCHAR* const kAgentLibId = WSTR("{E2B7C94A-1D63-4F8E-A5C0-96D3B18F4E27}");
inline const WCHAR* const kAgentSettingsKey = WSTR("SOFTWARE\\Glaverin\\Marlowen\\Agent");

}  // namespace payload
