#include "registrar.h"

#include "registry_script.h"

#include <vector>

namespace corvale {
namespace {

HRESULT FromRegistry(LSTATUS status) { return HRESULT_FROM_WIN32(status); }

class KeyHandle
{
public:
    KeyHandle() = default;
    KeyHandle(const KeyHandle &) = delete;
    KeyHandle &operator=(const KeyHandle &) = delete;
    ~KeyHandle()
    {
        if (key_)
            RegCloseKey(key_);
    }
    HKEY *Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

LSTATUS SetString(HKEY key, const WCHAR *name, const utf16::String &data)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(WCHAR)));
}

HRESULT RegisterKey(HKEY parent, const ScriptKey &entry)
{
    if (entry.removal == KeyRemoval::ForceRemove) {
        LSTATUS status = RegDeleteTreeW(parent, entry.name.c_str());
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            return FromRegistry(status);
    }
    KeyHandle key;
    LSTATUS status = RegCreateKeyExW(parent, entry.name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_READ | KEY_WRITE, nullptr, key.Out(), nullptr);
    if (status == ERROR_SUCCESS && entry.hasDefault)
        status = SetString(key.Get(), nullptr, entry.defaultValue);
    for (auto value = entry.values.begin(); status == ERROR_SUCCESS && value != entry.values.end(); ++value)
        status = SetString(key.Get(), value->name.c_str(), value->data);
    if (status != ERROR_SUCCESS)
        return FromRegistry(status);
    for (const ScriptKey &subkey : entry.subkeys) {
        HRESULT hr = RegisterKey(key.Get(), subkey);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

bool IsGone(LSTATUS status) { return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND; }

void Remember(HRESULT &first, LSTATUS status)
{
    if (!IsGone(status) && SUCCEEDED(first))
        first = FromRegistry(status);
}

void UnregisterKey(HKEY parent, const ScriptKey &entry, HRESULT &first)
{
    if (entry.removal != KeyRemoval::NoRemove) {
        Remember(first, RegDeleteTreeW(parent, entry.name.c_str()));
        return;
    }
    KeyHandle key;
    LSTATUS status = RegOpenKeyExW(parent, entry.name.c_str(), 0, KEY_READ | KEY_WRITE, key.Out());
    if (status != ERROR_SUCCESS) {
        Remember(first, status);
        return;
    }
    for (const ScriptValue &value : entry.values)
        Remember(first, RegDeleteValueW(key.Get(), value.name.c_str()));
    for (const ScriptKey &subkey : entry.subkeys)
        UnregisterKey(key.Get(), subkey, first);
}

}  // namespace

HRESULT RunRegistryScript(utf16::View script, ScriptMode mode)
{
    std::vector<ScriptRoot> roots;
    HRESULT hr = ParseRegistryScript(script, roots);
    if (FAILED(hr))
        return hr;
    for (const ScriptRoot &root : roots) {
        for (const ScriptKey &key : root.keys) {
            if (mode == ScriptMode::Register) {
                hr = RegisterKey(root.root, key);
                if (FAILED(hr))
                    return hr;
            } else {
                UnregisterKey(root.root, key, hr);
            }
        }
    }
    return hr;
}

}  // namespace corvale
