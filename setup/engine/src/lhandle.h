#pragma once
// Owners of a kernel handle and of a loaded module. 0 and INVALID_HANDLE_VALUE both mean "none".
#include <windows.h>

#include "wtext.h"

class lHandle {
public:
    lHandle() = default;
    explicit lHandle(HANDLE Handle) : handle(Handle) {}
    lHandle(const lHandle&) = delete;
    lHandle& operator=(const lHandle&) = delete;
    virtual ~lHandle();

    bool Valid() const { return handle != 0 && handle != INVALID_HANDLE_VALUE; }
    operator HANDLE() const { return handle; }

    HANDLE handle = INVALID_HANDLE_VALUE;
};

class lHModule : public lHandle {
public:
    explicit lHModule(LPCWSTR szLib);
    ~lHModule() override;

    HMODULE Module() const { return (HMODULE)handle; }
};
