#pragma once
// Device control: requests to a device handle (a CD/DVD drive of the machine, opened by its device
// path) with a control code and input and output buffers.
#include "win32/base.h"

BOOL WINAPI DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                            LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                            LPOVERLAPPED lpOverlapped);
