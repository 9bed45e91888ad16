#include "self_registration.h"

#include "registrar.h"
#include "registry_script.h"
#include "server_module.h"

#include <oleauto.h>

#include <string>

namespace corvale {
namespace {

constexpr WORD kRegistrationScriptId = 100;

HRESULT ModulePath(std::wstring &path)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(Module().Instance(), buffer, MAX_PATH);
    if (length == 0)
        return HRESULT_FROM_WIN32(GetLastError());
    if (length >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_BUFFER_OVERFLOW);
    path.assign(buffer, length);
    return S_OK;
}

HRESULT LoadScript(std::wstring &script)
{
    HINSTANCE instance = Module().Instance();
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(kRegistrationScriptId), L"REGISTRY");
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const char *text = loaded ? static_cast<const char *>(LockResource(loaded)) : nullptr;
    if (!text)
        return HRESULT_FROM_WIN32(GetLastError());
    int size = static_cast<int>(SizeofResource(instance, resource));
    int length = MultiByteToWideChar(CP_UTF8, 0, text, size, nullptr, 0);
    script.resize(length);
    if (size > 0 && MultiByteToWideChar(CP_UTF8, 0, text, size, script.data(), length) == 0)
        return HRESULT_FROM_WIN32(GetLastError());
    return S_OK;
}

HRESULT RunScript(ScriptMode mode)
{
    std::wstring script, modulePath;
    HRESULT hr = LoadScript(script);
    if (SUCCEEDED(hr))
        hr = ModulePath(modulePath);
    if (SUCCEEDED(hr))
        hr = RunRegistryScript(SubstituteModulePath(script, modulePath), mode);
    return hr;
}

// The path with its extension (from the last '.' after the last separator) replaced by ".tlb".
std::wstring TypeLibraryFilePath(const std::wstring &path)
{
    size_t separator = path.find_last_of(L"\\/");
    size_t dot = path.rfind(L'.');
    size_t stemEnd = (dot != std::wstring::npos && (separator == std::wstring::npos || dot > separator)) ? dot
                                                                                                        : path.size();
    return path.substr(0, stemEnd) + L".tlb";
}

// The type library from the executable's resources or else from the .tlb file beside it; path receives
// the path it was loaded from.
HRESULT LoadOwnTypeLibrary(ITypeLib **library, std::wstring &path)
{
    HRESULT hr = ModulePath(path);
    if (FAILED(hr))
        return hr;
    hr = LoadTypeLib(path.c_str(), library);
    if (FAILED(hr)) {
        path = TypeLibraryFilePath(path);
        hr = LoadTypeLib(path.c_str(), library);
    }
    return hr;
}

HRESULT RegisterTypeLibrary()
{
    ITypeLib *library = nullptr;
    std::wstring path;
    HRESULT hr = LoadOwnTypeLibrary(&library, path);
    if (FAILED(hr))
        return hr;
    hr = RegisterTypeLib(library, path.data(), nullptr);
    library->Release();
    return hr;
}

void UnregisterTypeLibrary()
{
    using UnRegisterTypeLibFunction = HRESULT(WINAPI *)(REFGUID, WORD, WORD, LCID, SYSKIND);
    HMODULE oleaut = LoadLibraryW(L"oleaut32.dll");
    if (!oleaut)
        return;
    auto unregister =
        reinterpret_cast<UnRegisterTypeLibFunction>(reinterpret_cast<void *>(GetProcAddress(oleaut, "UnRegisterTypeLib")));
    ITypeLib *library = nullptr;
    std::wstring path;
    if (unregister && SUCCEEDED(LoadOwnTypeLibrary(&library, path))) {
        TLIBATTR *attributes = nullptr;
        if (SUCCEEDED(library->GetLibAttr(&attributes))) {
            unregister(attributes->guid, attributes->wMajorVerNum, attributes->wMinorVerNum, attributes->lcid,
                       attributes->syskind);
            library->ReleaseTLibAttr(attributes);
        }
        library->Release();
    }
    FreeLibrary(oleaut);
}

}  // namespace

HRESULT RegisterServer()
{
    HRESULT hr = RunScript(ScriptMode::Register);
    if (SUCCEEDED(hr))
        hr = RegisterTypeLibrary();
    if (FAILED(hr))
        RunScript(ScriptMode::Unregister);
    return hr;
}

void UnregisterServer()
{
    UnregisterTypeLibrary();
    RunScript(ScriptMode::Unregister);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, L"CORVALE.Proxy");
}

}  // namespace corvale
