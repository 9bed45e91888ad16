#pragma once
// The component store: 7z archives carried as resources of type BALE, named "<ID>" (with the quotation
// marks), and the extractor tool that is itself resource "BALE".
#include <windows.h>

#include "wtext.h"

class lResource {
public:
    // The bytes and size of resource Name of type Type in the program's own module; null when the
    // resource is missing or empty.
    static LPVOID Find(LPCWSTR Name, LPCWSTR Type, DWORD* Size);
};

class lComponent {
public:
    // Writes resource "<Component>" to <Component>.bale in the current folder; 0 or a Windows error code.
    static unsigned Extract(LPCWSTR Component);
    // Unpacks component Component through the staging folder <current>\<Component> into Destination
    // (an absolute folder); 0 or -1. Leaves the parent of the staging folder current on success.
    static int Unpack(LPCWSTR Component, LPCWSTR Destination);
};

// Writes the name of every component resource, one per line; 0, or -1 when the enumeration fails.
int ListComponents();

// Places the extractor as BALE.exe in the current folder and in WorkDir; false when it cannot be written.
bool PlaceExtractor(LPCWSTR WorkDir);
