// The system's message texts (English) and FormatMessageW.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "utf16.h"

namespace {

// One table entry. The text is a string literal, so pointers to it stay valid for the life of the
// program.
struct Message {
  DWORD code;
  const char16_t* text;
};

// Each text ends with CR LF, as the system returns it.
constexpr Message kMessages[] = {
    {0, u"The operation completed successfully.\r\n"},
    {1, u"Incorrect function.\r\n"},
    {2, u"The system cannot find the file specified.\r\n"},
    {3, u"The system cannot find the path specified.\r\n"},
    {4, u"The system cannot open the file.\r\n"},
    {5, u"Access is denied.\r\n"},
    {6, u"The handle is invalid.\r\n"},
    {8, u"Not enough memory resources are available to process this command.\r\n"},
    {10, u"The environment is incorrect.\r\n"},
    {11, u"An attempt was made to load a program with an incorrect format.\r\n"},
    {12, u"The access code is invalid.\r\n"},
    {13, u"The data is invalid.\r\n"},
    {14, u"Not enough memory resources are available to complete this operation.\r\n"},
    {15, u"The system cannot find the drive specified.\r\n"},
    {16, u"The directory cannot be removed.\r\n"},
    {17, u"The system cannot move the file to a different disk drive.\r\n"},
    {18, u"There are no more files.\r\n"},
    {19, u"The media is write protected.\r\n"},
    {20, u"The system cannot find the device specified.\r\n"},
    {21, u"The device is not ready.\r\n"},
    {22, u"The device does not recognize the command.\r\n"},
    {23, u"Data error (cyclic redundancy check).\r\n"},
    {24, u"The program issued a command but the command length is incorrect.\r\n"},
    {25, u"The drive cannot locate a specific area or track on the disk.\r\n"},
    {27, u"The drive cannot find the sector requested.\r\n"},
    {29, u"The system cannot write to the specified device.\r\n"},
    {30, u"The system cannot read from the specified device.\r\n"},
    {31, u"A device attached to the system is not functioning.\r\n"},
    {32, u"The process cannot access the file because it is being used by another process.\r\n"},
    {33, u"The process cannot access the file because another process has locked a portion of the file.\r\n"},
    {38, u"Reached the end of the file.\r\n"},
    {39, u"The disk is full.\r\n"},
    {50, u"The request is not supported.\r\n"},
    {53, u"The network path was not found.\r\n"},
    {55, u"The specified network resource or device is no longer available.\r\n"},
    {67, u"The network name cannot be found.\r\n"},
    {71, u"No more connections can be made to this remote computer at this time because there are already as many "
         u"connections as the computer can accept.\r\n"},
    {80, u"The file exists.\r\n"},
    {82, u"The directory or file cannot be created.\r\n"},
    {86, u"The specified network password is not correct.\r\n"},
    {87, u"The parameter is incorrect.\r\n"},
    {109, u"The pipe has been ended.\r\n"},
    {110, u"The system cannot open the device or file specified.\r\n"},
    {111, u"The file name is too long.\r\n"},
    {112, u"There is not enough space on the disk.\r\n"},
    {120, u"This function is not supported on this system.\r\n"},
    {121, u"The semaphore timeout period has expired.\r\n"},
    {122, u"The data area passed to a system call is too small.\r\n"},
    {123, u"The filename, directory name, or volume label syntax is incorrect.\r\n"},
    {124, u"The system call level is not correct.\r\n"},
    {126, u"The specified module could not be found.\r\n"},
    {127, u"The specified procedure could not be found.\r\n"},
    {128, u"There are no child processes to wait for.\r\n"},
    {131, u"An attempt was made to move the file pointer before the beginning of the file.\r\n"},
    {145, u"The directory is not empty.\r\n"},
    {161, u"The specified path is invalid.\r\n"},
    {170, u"The requested resource is in use.\r\n"},
    {183, u"Cannot create a file when that file already exists.\r\n"},
    {193, u"%1 is not a valid Win32 application.\r\n"},
    {203, u"The system could not find the environment option that was entered.\r\n"},
    {206, u"The filename or extension is too long.\r\n"},
    {223, u"The file size exceeds the limit allowed and cannot be saved.\r\n"},
    {230, u"The pipe state is invalid.\r\n"},
    {231, u"All pipe instances are busy.\r\n"},
    {232, u"The pipe is being closed.\r\n"},
    {233, u"No process is on the other end of the pipe.\r\n"},
    {234, u"More data is available.\r\n"},
    {258, u"The wait operation timed out.\r\n"},
    {259, u"No more data is available.\r\n"},
    {267, u"The directory name is invalid.\r\n"},
    {299, u"Only part of a ReadProcessMemory or WriteProcessMemory request was completed.\r\n"},
    {317, u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
    {487, u"Attempt to access invalid address.\r\n"},
    {534, u"Arithmetic result exceeded 32 bits.\r\n"},
    {740, u"The requested operation requires elevation.\r\n"},
    {995, u"The I/O operation has been aborted because of either a thread exit or an application request.\r\n"},
    {996, u"Overlapped I/O event is not in a signaled state.\r\n"},
    {997, u"Overlapped I/O operation is in progress.\r\n"},
    {998, u"Invalid access to memory location.\r\n"},
    {1004, u"Invalid flags.\r\n"},
    {1005, u"The volume does not contain a recognized file system. Please make sure that all required file system "
           u"drivers are loaded and that the volume is not corrupted.\r\n"},
    {1006, u"The volume for a file has been externally altered so that the opened file is no longer valid.\r\n"},
    {1008, u"An attempt was made to reference a token that does not exist.\r\n"},
    {1009, u"The configuration registry database is corrupt.\r\n"},
    {1010, u"The configuration registry key is invalid.\r\n"},
    {1011, u"The configuration registry key could not be opened.\r\n"},
    {1012, u"The configuration registry key could not be read.\r\n"},
    {1013, u"The configuration registry key could not be written.\r\n"},
    {1015, u"The registry is corrupted. The structure of one of the files containing registry data is corrupted, "
           u"or the system's memory image of the file is corrupted, or the file could not be recovered because the "
           u"alternate copy or log was absent or corrupted.\r\n"},
    {1016, u"An I/O operation initiated by the registry failed unrecoverably. The registry could not read in, or "
           u"write out, or flush, one of the files that contain the system's image of the registry.\r\n"},
    {1018, u"Illegal operation attempted on a registry key that has been marked for deletion.\r\n"},
    {1051, u"A stop control has been sent to a service that other running services are dependent on.\r\n"},
    {1052, u"The requested control is not valid for this service.\r\n"},
    {1053, u"The service did not respond to the start or control request in a timely fashion.\r\n"},
    {1056, u"An instance of the service is already running.\r\n"},
    {1058, u"The service cannot be started, either because it is disabled or because it has no enabled devices "
           u"associated with it.\r\n"},
    {1060, u"The specified service does not exist as an installed service.\r\n"},
    {1061, u"The service cannot accept control messages at this time.\r\n"},
    {1062, u"The service has not been started.\r\n"},
    {1063, u"The service process could not connect to the service controller.\r\n"},
    {1067, u"The process terminated unexpectedly.\r\n"},
    {1072, u"The specified service has been marked for deletion.\r\n"},
    {1073, u"The specified service already exists.\r\n"},
    {1110, u"The media in the drive may have changed.\r\n"},
    {1115, u"A system shutdown is in progress.\r\n"},
    {1116, u"Unable to abort the system shutdown because no shutdown was in progress.\r\n"},
    {1117, u"The request could not be performed because of an I/O device error.\r\n"},
    {1155, u"No application is associated with the specified file for this operation.\r\n"},
    {1167, u"The device is not connected.\r\n"},
    {1168, u"Element not found.\r\n"},
    {1219, u"Multiple connections to a server or shared resource by the same user, using more than one user name, "
           u"are not allowed. Disconnect all previous connections to the server or shared resource and try "
           u"again.\r\n"},
    {1223, u"The operation was canceled by the user.\r\n"},
    {1300, u"Not all privileges or groups referenced are assigned to the caller.\r\n"},
    {1306, u"Indicates two revision levels are incompatible.\r\n"},
    {1314, u"A required privilege is not held by the client.\r\n"},
    {1326, u"The user name or password is incorrect.\r\n"},
    {1327, u"Account restrictions are preventing this user from signing in. For example: blank passwords aren't "
           u"allowed, sign-in times are limited, or a policy restriction has been enforced.\r\n"},
    {1328, u"Your account has time restrictions that keep you from signing in right now.\r\n"},
    {1329, u"This user isn't allowed to sign in to this computer.\r\n"},
    {1330, u"The password for this account has expired.\r\n"},
    {1331, u"This user can't sign in because this account is currently disabled.\r\n"},
    {1332, u"No mapping between account names and security IDs was done.\r\n"},
    {1380, u"Logon failure: the user has not been granted the requested logon type at this computer.\r\n"},
    {1385, u"Logon failure: the user has not been granted the requested logon type at this computer.\r\n"},
    {1392, u"The file or directory is corrupted and unreadable.\r\n"},
    {1396, u"The target account name is incorrect.\r\n"},
    {1450, u"Insufficient system resources exist to complete the requested service.\r\n"},
    {1460, u"This operation returned because the timeout period expired.\r\n"},
    {1630, u"Data of this type is not supported.\r\n"},
    {1784, u"The supplied user buffer is not valid for the requested operation.\r\n"},
    {1812, u"The specified image file did not contain a resource section.\r\n"},
    {1813, u"The specified resource type cannot be found in the image file.\r\n"},
    {1814, u"The specified resource name cannot be found in the image file.\r\n"},
    {1815, u"The specified resource language ID cannot be found in the image file.\r\n"},
    {1921, u"The name of the file cannot be resolved by the system.\r\n"},
    {5023, u"The group or resource is not in the correct state to perform the requested operation.\r\n"},
    {6000, u"The specified file could not be encrypted.\r\n"},
    {6001, u"The specified file could not be decrypted.\r\n"},
    {6002, u"The specified file is encrypted and the user does not have the ability to decrypt it.\r\n"},
};

// Looks a code up by a linear scan, so the table's order does not matter to it. A code without an
// entry gives null, which FormatMessageW reports as ERROR_MR_MID_NOT_FOUND. The result is the raw
// text, with inserts such as %1 still in it.
const char16_t* SystemText(DWORD code) {
  for (const Message& m : kMessages) {
    if (m.code == code) return m.text;
  }
  return nullptr;
}

// Expands a message text: %1..%99 inserts (unless ignored), the escapes %0 %n %r %t %% %. %! %space, and the
// line width rule of FORMAT_MESSAGE_MAX_WIDTH_MASK (0xFF: ordinary line breaks become blanks).
bool Expand(const char16_t* text, DWORD flags, va_list* args, std::u16string& out) {
  // This flag affects the numbered inserts alone; the other escapes are still expanded. With it,
  // the text for code 193 keeps its leading %1 as written.
  const bool ignoreInserts = flags & FORMAT_MESSAGE_IGNORE_INSERTS;
  // The width field has to be the full 0xFF: testing for a nonzero result would also catch other
  // width values.
  const bool oneLine = (flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == FORMAT_MESSAGE_MAX_WIDTH_MASK;
  // A va_list can be read forward just once, so the values taken from it are kept here. That lets
  // a text use inserts out of order or more than once: "%2 %1" reads two values at %2 and finds
  // the first already stored at %1.
  std::vector<const char16_t*> inserts;  // collected lazily from a va_list
  // Each branch leaves p on the last unit it consumed, because the loop header then steps to the
  // next one.
  for (const char16_t* p = text; *p; ++p) {
    if (oneLine && (*p == u'\r' || *p == u'\n')) {
      // Takes a CR LF pair as one break, so it gives one blank and not two: "Access is denied."
      // followed by CR LF ends in a single blank. A lone CR or LF gives a blank too.
      if (*p == u'\r' && p[1] == u'\n') ++p;
      out.push_back(u' ');
      continue;
    }
    if (*p != u'%') {
      out.push_back(*p);
      continue;
    }
    // Reading one unit ahead stays inside the text: p is not at the terminator, so p[1] is at
    // worst the terminator itself, which the switch below handles.
    const char16_t c = p[1];
    // The first digit can't be 0, because %0 is the escape that ends the message.
    if (c >= u'1' && c <= u'9') {
      int n = c - u'0';
      // `end` points just past the digits of the insert number.
      const char16_t* end = p + 2;
      // At most two digits belong to the number: %12 is insert 12, while %123 is insert 12
      // followed by a plain 3.
      if (*end >= u'0' && *end <= u'9') n = n * 10 + (*end++ - u'0');
      if (ignoreInserts) {
        // Copies the percent sign and digits unchanged, without looking at args, which may
        // therefore be null in this mode.
        out.append(p, end);
      } else {
        // An insert with nothing to fill it fails the whole call. A text without numbered inserts
        // does not get here, so it can be expanded with null args.
        if (!args) return false;
        // With this flag the parameter is not a va_list at all but the address of an array of
        // pointer-sized values, hence the cast.
        if (flags & FORMAT_MESSAGE_ARGUMENT_ARRAY) {
          const auto* array = reinterpret_cast<const DWORD_PTR*>(args);
          // Insert numbers start at 1 and the array at 0. The array's length is not known here, so
          // the caller must supply an entry for the highest number in the text, each pointing to a
          // terminated UTF-16 string.
          out += reinterpret_cast<const char16_t*>(array[n - 1]);
        } else {
          while (static_cast<int>(inserts.size()) < n) inserts.push_back(va_arg(*args, const char16_t*));
          // The loop above has read values up to number n, including those the text skipped, so
          // this index exists. The caller must have passed that many string pointers.
          out += inserts[n - 1];
        }
      }
      // Steps back one, so that the loop's own increment lands on the first unit after the number.
      p = end - 1;
      continue;
    }
    switch (c) {
      // %0 ends the message at once: what follows it in the text is dropped and no line break is
      // added.
      case u'0': return true;
      // A break asked for by %n is kept even in one-line mode, since that rule looks at the CR and
      // LF units of the text and not at what the escapes produce.
      case u'n': out += u"\r\n"; break;
      case u'r': out.push_back(u'\r'); break;
      case u't': out.push_back(u'\t'); break;
      // A percent sign at the very end stands for itself. Returning here matters: the increment
      // below would put p on the terminator and the loop's own would carry it past the end.
      case u'\0': out.push_back(u'%'); return true;
      default: out.push_back(c); break;  // %% %. %! and "% " stand for the character itself
    }
    // Skips the unit after the percent sign, which the switch has dealt with.
    ++p;
  }
  return true;
}

}  // namespace

// Chooses a text, expands it into a local string with Expand, and then delivers it, either into
// the caller's buffer or into a new block. As the buffer is written last, a failing call leaves it
// unchanged. The result is the length without the terminator, or 0 with the last error set.
DWORD WINAPI FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD /*languageId*/, LPWSTR buffer,
                            DWORD size, va_list* arguments) {
  const char16_t* text = nullptr;
  // If both source flags are set, the caller's string wins and messageId is not used. If neither
  // is set, text stays null and the check below refuses the call.
  if (flags & FORMAT_MESSAGE_FROM_STRING) {
    text = static_cast<const char16_t*>(source);
  } else if (flags & FORMAT_MESSAGE_FROM_SYSTEM) {
    // The machine carries the English texts only; every language asked for gets them.
    text = SystemText(messageId);
    if (!text) {
      SetLastError(ERROR_MR_MID_NOT_FOUND);
      return 0;
    }
  }
  // Also catches a null source string. The buffer is needed in allocating mode too, as it then
  // gives the place where the new block's address is stored.
  if (!text || !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out;
  // Expand fails in one case, a numbered insert without arguments. Asking for system code 193 with
  // null arguments and without FORMAT_MESSAGE_IGNORE_INSERTS ends here.
  if (!Expand(text, flags, arguments, out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Counts UTF-16 units without the terminator, so both ways of delivery add 1 for it. A text that
  // expands to nothing returns 0 as well, but without setting an error.
  const DWORD length = static_cast<DWORD>(out.size());
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // In this mode size is a minimum for the block, not a limit. "Access is denied." with its CR
    // LF is 19 units: size 0 allocates 20 units and size 64 allocates 64, while 19 is returned in
    // both cases.
    const SIZE_T bytes = (std::max<SIZE_T>(length + 1, size)) * sizeof(WCHAR);
    // The block comes from LocalAlloc and passes to the caller, who has to give it back with
    // LocalFree.
    auto* block = static_cast<WCHAR*>(LocalAlloc(LMEM_FIXED, bytes));
    if (!block) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    // The extra unit copies the terminator that c_str() guarantees.
    std::memcpy(block, out.c_str(), (length + 1) * sizeof(WCHAR));
    *reinterpret_cast<WCHAR**>(buffer) = block;
  } else {
    // A text that does not fit is refused whole, not cut short. For a text of 19 units, a size of
    // 19 fails and 20 is enough.
    if (length + 1 > size) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, out.c_str(), (length + 1) * sizeof(WCHAR));
  }
  return length;
}
