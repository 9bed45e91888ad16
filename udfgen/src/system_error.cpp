#include "context.h"

int MapSystemError(DWORD error) {
  switch (error) {
    case 0:
      return 0;
    case 2: case 3: case 126:
      return -2;
    case 183:
      return -80;
    case 193:
      return -1392;
    case 1385:
      return -1380;
    case 5: case 8: case 13: case 19: case 23: case 31: case 32: case 50: case 53: case 67: case 71: case 80:
    case 86: case 87: case 112: case 121: case 123: case 170: case 234: case 1219: case 1326: case 1327:
    case 1328: case 1329: case 1330: case 1331: case 1380: case 1392: case 1396: case 1450: case 1630:
    case 5023: case 6000: case 6001: case 6002:
      return -static_cast<int>(error);
    default:
      return KYUDF_E_WRITE_FAULT;
  }
}
