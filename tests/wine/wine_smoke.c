/* Writes and reads back a registry value and a file through the real Windows API; exits 0 when
   everything came back as written, and names the first step that did not otherwise. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

static int fail(const char *step, DWORD code)
{
    printf("FAILED: %s (error %lu)\n", step, (unsigned long)code);
    return 1;
}

int main(void)
{
    HKEY key;
    DWORD type = 0, size = sizeof(WCHAR) * 64, written = 0, read = 0;
    WCHAR data[64];
    char buffer[32] = {0};
    const WCHAR text[] = L"Hello from the registry";
    HANDLE file;
    LONG rc;

    rc = RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\WineSmoke", 0, NULL, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, NULL, &key, NULL);
    if (rc != ERROR_SUCCESS) return fail("RegCreateKeyExW", rc);
    rc = RegSetValueExW(key, L"Greeting", 0, REG_SZ, (const BYTE *)text, sizeof text);
    if (rc != ERROR_SUCCESS) return fail("RegSetValueExW", rc);
    rc = RegQueryValueExW(key, L"GREETING", NULL, &type, (BYTE *)data, &size);
    if (rc != ERROR_SUCCESS) return fail("RegQueryValueExW", rc);
    if (type != REG_SZ || size != sizeof text || wcscmp(data, text) != 0) return fail("value read back", 0);
    RegCloseKey(key);
    rc = RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\WineSmoke");
    if (rc != ERROR_SUCCESS) return fail("RegDeleteKeyW", rc);

    file = CreateFileW(L"wine_smoke.txt", GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return fail("CreateFileW", GetLastError());
    if (!WriteFile(file, "smoke", 5, &written, NULL) || written != 5) return fail("WriteFile", GetLastError());
    CloseHandle(file);
    file = CreateFileW(L"WINE_SMOKE.TXT", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) return fail("CreateFileW (other case)", GetLastError());
    if (!ReadFile(file, buffer, sizeof buffer, &read, NULL) || read != 5 || memcmp(buffer, "smoke", 5) != 0)
        return fail("ReadFile", GetLastError());
    CloseHandle(file);
    if (!DeleteFileW(L"wine_smoke.txt")) return fail("DeleteFileW", GetLastError());
    if (GetFileAttributesW(L"wine_smoke.txt") != INVALID_FILE_ATTRIBUTES) return fail("file still there", 0);

    printf("registry and files: ok\n");
    return 0;
}
