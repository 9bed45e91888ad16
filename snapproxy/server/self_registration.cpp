#include "self_registration.h"

#include "client_registration.h"
#include "registrar.h"
#include "registry_script.h"

#include <oleauto.h>

#include "utf16.h"
#include "wtext.h"

namespace corvale {
namespace {

constexpr WORD kRegistrationScriptId = 100;

HRESULT ModulePath(HINSTANCE instance, utf16::String &path)
{
    WCHAR buffer[MAX_PATH];
    DWORD length = GetModuleFileNameW(instance, buffer, MAX_PATH);
    if (length == 0)
        return HRESULT_FROM_WIN32(GetLastError());
    if (length >= MAX_PATH)
        return HRESULT_FROM_WIN32(ERROR_BUFFER_OVERFLOW);
    path.assign(buffer, length);
    return S_OK;
}

HRESULT LoadScript(HINSTANCE instance, utf16::String &script)
{
    HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(kRegistrationScriptId), WSTR("REGISTRY"));
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const char *text = loaded ? static_cast<const char *>(LockResource(loaded)) : nullptr;
    if (!text)
        return HRESULT_FROM_WIN32(GetLastError());
    script = utf16::FromUtf8(std::string_view(text, SizeofResource(instance, resource)));
    return S_OK;
}

HRESULT RunScript(HINSTANCE instance, ScriptMode mode)
{
    utf16::String script, modulePath;
    HRESULT hr = LoadScript(instance, script);
    if (SUCCEEDED(hr))
        hr = ModulePath(instance, modulePath);
    if (SUCCEEDED(hr))
        hr = RunRegistryScript(SubstituteModulePath(script, modulePath), mode);
    return hr;
}

// The path with its extension (from the last '.' after the last separator) replaced by ".tlb".
utf16::String TypeLibraryFilePath(const utf16::String &path)
{
    size_t separator = path.find_last_of(WSTR("\\/"));
    size_t dot = path.rfind(WSTR('.'));
    size_t stemEnd = (dot != utf16::String::npos && (separator == utf16::String::npos || dot > separator))
                         ? dot
                         : path.size();
    return path.substr(0, stemEnd) + WSTR(".tlb");
}

// The type library from the executable's resources or else from the .tlb file beside it; path receives
// the path it was loaded from.
HRESULT LoadOwnTypeLibrary(HINSTANCE instance, ITypeLib **library, utf16::String &path)
{
    HRESULT hr = ModulePath(instance, path);
    if (FAILED(hr))
        return hr;
    hr = LoadTypeLib(path.c_str(), library);
    if (FAILED(hr)) {
        path = TypeLibraryFilePath(path);
        hr = LoadTypeLib(path.c_str(), library);
    }
    return hr;
}

// Registers the type library; path receives the path it was registered with.
HRESULT RegisterTypeLibrary(HINSTANCE instance, utf16::String &path)
{
    ITypeLib *library = nullptr;
    HRESULT hr = LoadOwnTypeLibrary(instance, &library, path);
    if (FAILED(hr))
        return hr;
    hr = RegisterTypeLib(library, path.data(), nullptr);
    library->Release();
    return hr;
}

void UnregisterTypeLibrary(HINSTANCE instance)
{
    using UnRegisterTypeLibFunction = HRESULT(WINAPI *)(REFGUID, WORD, WORD, LCID, SYSKIND);
    HMODULE oleaut = LoadLibraryW(WSTR("oleaut32.dll"));
    if (!oleaut)
        return;
    auto unregister =
        reinterpret_cast<UnRegisterTypeLibFunction>(reinterpret_cast<void *>(GetProcAddress(oleaut, "UnRegisterTypeLib")));
    ITypeLib *library = nullptr;
    utf16::String path;
    if (unregister && SUCCEEDED(LoadOwnTypeLibrary(instance, &library, path))) {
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

HRESULT RegisterServer(HINSTANCE instance)
{
    HRESULT hr = RunScript(instance, ScriptMode::Register);
    utf16::String path;
    if (SUCCEEDED(hr))
        hr = RegisterTypeLibrary(instance, path);
    if (SUCCEEDED(hr)) {
        hr = RegisterFor32BitClients(path);
        if (FAILED(hr)) {
            UnregisterFor32BitClients();
            UnregisterTypeLibrary(instance);
        }
    }
    if (FAILED(hr))
        RunScript(instance, ScriptMode::Unregister);
    return hr;
}

void UnregisterServer(HINSTANCE instance)
{
    // The win32 entry first, so that UnRegisterTypeLib finds the library's key empty and removes it.
    UnregisterFor32BitClients();
    UnregisterTypeLibrary(instance);
    RunScript(instance, ScriptMode::Unregister);
    RegDeleteKeyW(HKEY_CLASSES_ROOT, WSTR("CORVALE.Proxy"));
}

}  // namespace corvale
