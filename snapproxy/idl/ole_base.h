/* What a header generated from an interface definition that imports ole_base.idl includes: the real
   OLE Automation declarations. */
#pragma once
#include <oaidl.h>
