// kyimgmnt.dll stands in for the product's image mount library, a shell extension that registers
// itself: regsvr32 loads it and calls DllRegisterServer, or with /u DllUnregisterServer, and each
// journals what it did. The simulated machine's regsvr32 records a registration without loading the
// library, so there the file is only carried into place.
#include "payload.h"

#ifdef _WIN32
#define PAYLOAD_EXPORT __declspec(dllexport)
#else
#define PAYLOAD_EXPORT
#endif

extern "C" {

PAYLOAD_EXPORT HRESULT WINAPI DllRegisterServer() {
  payload::Journal("kyimgmnt", WSTR("registered"));
  return S_OK;
}

PAYLOAD_EXPORT HRESULT WINAPI DllUnregisterServer() {
  payload::Journal("kyimgmnt", WSTR("unregistered"));
  return S_OK;
}
}
