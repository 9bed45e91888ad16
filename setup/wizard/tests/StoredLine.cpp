#include "StoredLine.h"

#include "InstallString.h"

QString testStoredLine;

QString readInstallString()
{
    return testStoredLine;
}
