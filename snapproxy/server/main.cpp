// Corvale: the 64-bit COM local server that serves CORVALEProxy, so that 32-bit processes can use the
// 64-bit snapshot library. COM starts it with /Automation; setup runs it with /RegServer and /UnregServer.
#include "class_factory.h"
#include "command_line.h"
#include "corvale.h"
#include "exit_codes.h"
#include "self_registration.h"
#include "server_module.h"

#include <objbase.h>

#include <new>

namespace {

using corvale::ExitCode;
using enum corvale::ExitBase;

// Serves the class object (one object per process: COM withdraws it after the first creation) until
// the server lock count falls to 0.
int RunServer()
{
    auto *factory = new (std::nothrow) corvale::ClassFactory;
    if (!factory)
        return ExitCode(kClassObjectFailed, E_OUTOFMEMORY);
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_CORVALEProxy, factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie);
    factory->Release();
    if (FAILED(hr))
        return ExitCode(kClassObjectFailed, hr);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);

    CoRevokeClassObject(cookie);
    Sleep(1000);
    return 0;
}

int Run(HINSTANCE instance)
{
    HRESULT hr = CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                      RPC_C_IMP_LEVEL_IDENTIFY, nullptr, EOAC_NONE, nullptr);
    if (FAILED(hr))
        return ExitCode(kSecurityFailed, hr);
    corvale::ServerModule &module = corvale::Module();
    hr = module.Init(instance);
    if (FAILED(hr))
        return ExitCode(kModuleInitFailed, hr);

    int exitCode = 0;
    switch (corvale::ScanCommandLine(GetCommandLineW())) {
    case corvale::ServerAction::Register:
        hr = corvale::RegisterServer(instance);
        exitCode = FAILED(hr) ? ExitCode(kRegistrationFailed, hr) : 0;
        break;
    case corvale::ServerAction::Unregister:
        corvale::UnregisterServer(instance);
        break;
    case corvale::ServerAction::Run:
        exitCode = RunServer();
        break;
    }
    module.Term();
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr))
        return ExitCode(kCoInitializeFailed, hr);
    int exitCode = Run(instance);
    CoUninitialize();
    return exitCode;
}
