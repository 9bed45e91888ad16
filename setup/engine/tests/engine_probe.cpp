// engine-probe: calls one engine routine inside a machine, for the scenario tests.
//   echo TEXT FILE                       EchoToFile
//   echo-ascii FILE                      EchoToFile of every printable ASCII character
//   stopservice NAME                     StopService
//   mkdir PATH                           CREATE_DIRECTORY; exits with 1 when it fails
//   start COMMANDLINE                    lProc::Start; prints "exit CODE" when the program ran, else
//                                        "error CODE" with the system's error
//   movefile SRCDIR DESTDIR NAME [lock]  MOVE_FILE; with "lock" the target is held open meanwhile
//   createkey KEY | setstring KEY NAME TEXT | copykey SOURCE DEST | queryvalue KEY NAME BYTES
//                                        registry routines under HKEY_LOCAL_MACHINE; print 1 or 0
//   setlong KEY NAME LENGTH              SetStringValue of a text of LENGTH characters
//   place                                places the extractor BALE.exe in the current folder
//   unpack ID DEST                       lComponent::Unpack with the current folder; prints its result
//   message CODE                         the system's message text for CODE
//   env NAME VALUE COMMANDLINE           runs COMMANDLINE (handles inherited) with NAME set to VALUE,
//                                        or removed when VALUE is "-"; exits with its exit code
//   cwd DIR COMMAND ...                  runs the rest with DIR as the current folder
//   run [ARG ...]                        RunSetupCommand with exactly these elements (none: Argc 0)
//   outcome [ARG ...]                    the same, then the outcome: done|step-failed|refused SITE COMPONENT|-
//   option NAME EXPECTED|- ARG ...       RunOptions::Find over the vector ARG ... (the first one element 0);
//                                        prints the result
//                                        and the value found
//   exists KEY                           Exists under HKEY_LOCAL_MACHINE; prints 1 or 0
//   getenv NAME                          the variable's value
//   regdump 32|64 HKLM|HKCR KEY          the tree of KEY in that registry view (registry_dump.h)
//   folder ID                            the path of shell folder ID (a decimal CSIDL)
//   tree FOLDER                          every file and folder below FOLDER, relative, folders ending in
//                                        a backslash, sorted ignoring case
//   attributes PATH                      "file", "folder" or "none"
//   hold FILE ...                        keeps the files open, as a program using them does (others may
//                                        read them, not change, move or delete them), prints "held" and
//                                        waits for the end of its standard input
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include <wprint.h>

#include "console.h"
#include "files.h"
#include "lcomponent.h"
#include "log.h"
#include "lproc.h"
#include "run_options.h"
#include "registry.h"
#include "engine/setup_engine.h"
#include "registry_dump.h"

namespace {

typedef std::basic_string<WCHAR> WString;

unsigned long long ToNumber(LPCWSTR Text)
{
    unsigned long long value = 0;
    for (; *Text >= '0' && *Text <= '9'; ++Text) value = value * 10 + (*Text - '0');
    return value;
}

int PrintResult(long long Result)
{
    WriteLine(Stream::Out, utf16::Format(WSTR("%lld"), Result).c_str());
    return 0;
}

int PrintResult(const lProc::Result& Result)
{
    const WString text = Result.Started ? utf16::Format(WSTR("exit %lu"), (unsigned long)Result.ExitCode)
                                        : utf16::Format(WSTR("error %lu"), (unsigned long)Result.SystemError);
    WriteLine(Stream::Out, text.c_str());
    return 0;
}

int RunWithEnvironment(LPCWSTR Name, LPCWSTR Value, LPCWSTR Command)
{
    SetEnvironmentVariableW(Name, WString(Value) == WSTR("-") ? 0 : Value);
    WString line(Command);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(0, &line[0], 0, 0, TRUE, CREATE_UNICODE_ENVIRONMENT, 0, 0, &si, &pi)) return 9009;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return int(code);
}

// Every entry below Folder, as paths relative to the folder the listing started in.
void ListTree(const WString& Folder, const WString& Relative, std::vector<WString>& Entries)
{
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((Folder + WSTR("\\*")).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const WString name = found.cFileName;
        if (name == WSTR(".") || name == WSTR("..")) continue;
        const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        Entries.push_back(Relative + name + (folder ? WSTR("\\") : WSTR("")));
        if (folder) ListTree(Folder + WSTR("\\") + name, Relative + name + WSTR("\\"), Entries);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

int Probe(int argc, LPWSTR* argv)
{
    const WString op = argc > 1 ? argv[1] : WSTR("");
    auto arg = [&](int i) -> LPCWSTR { return i < argc ? argv[i] : WSTR(""); };
    // Logging routines append to the log named by ENGINE_LOG, or to probe.log in the current folder.
    if (!GetEnvironmentVariableW(WSTR("ENGINE_LOG"), LogPath, MAX_BUF)) Compose(LogPath, {WSTR("probe.log")});

    if (op == WSTR("cwd")) {
        if (!SetCurrentDirectoryW(arg(2))) return 3;
        return Probe(argc - 2, argv + 2);
    }
    if (op == WSTR("echo")) {
        EchoToFile(arg(2), arg(3));
        return 0;
    }
    if (op == WSTR("echo-ascii")) {
        WString text;
        for (WCHAR c = ' '; c <= '~'; ++c) text += c;
        EchoToFile(text.c_str(), arg(2));
        return 0;
    }
    if (op == WSTR("stopservice")) {
        StopService(arg(2));
        return 0;
    }
    if (op == WSTR("mkdir")) return CREATE_DIRECTORY(arg(2)) ? 0 : 1;
    if (op == WSTR("start")) return PrintResult(lProc::Start(arg(2)));
    if (op == WSTR("movefile")) {
        HANDLE held = INVALID_HANDLE_VALUE;
        if (WString(arg(5)) == WSTR("lock")) {
            const WString target = WString(arg(3)) + WSTR("\\") + arg(4);
            held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0);
            if (held == INVALID_HANDLE_VALUE) return 4;
        }
        const bool moved = MOVE_FILE(arg(2), arg(3), arg(4));
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        return PrintResult(moved);
    }
    if (op == WSTR("createkey")) return PrintResult(CreateKey(HKEY_LOCAL_MACHINE, arg(2)));
    if (op == WSTR("setstring")) return PrintResult(SetStringValue(HKEY_LOCAL_MACHINE, arg(2), arg(3), arg(4)));
    if (op == WSTR("setlong")) {
        const WString text(size_t(ToNumber(arg(4))), WCHAR('x'));
        return PrintResult(SetStringValue(HKEY_LOCAL_MACHINE, arg(2), arg(3), text.c_str()));
    }
    if (op == WSTR("copykey")) return PrintResult(CopyKey(HKEY_LOCAL_MACHINE, arg(2), arg(3)));
    if (op == WSTR("queryvalue")) {
        const DWORD size = DWORD(ToNumber(arg(4)));
        std::basic_string<BYTE> data(size + sizeof(WCHAR), 0);
        const bool read = QueryValue(HKEY_LOCAL_MACHINE, arg(2), arg(3), REG_SZ, &data[0], size);
        PrintResult(read);
        if (read) WriteLine(Stream::Out, (LPCWSTR)data.data());
        return 0;
    }
    if (op == WSTR("place")) return PrintResult(PlaceExtractor(WSTR(".")));
    if (op == WSTR("unpack")) return PrintResult(lComponent::Unpack(arg(2), arg(3)));
    if (op == WSTR("message")) {
        LPWSTR message = 0;
        if (!FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, 0,
                            DWORD(ToNumber(arg(2))), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), (LPWSTR)&message, 0, 0))
            return 5;
        WriteText(Stream::Out, message);
        LocalFree(message);
        return 0;
    }
    if (op == WSTR("run")) return PrintResult(RunSetupCommand(argc > 2 ? argv + 2 : 0, argc - 2));
    if (op == WSTR("outcome")) {
        RunOutcome outcome;
        PrintResult(RunSetupCommand(argc > 2 ? argv + 2 : 0, argc - 2, outcome));
        static const LPCWSTR kinds[] = {WSTR("done"), WSTR("step-failed"), WSTR("refused")};
        WriteLine(Stream::Out, utf16::Format(WSTR("%ws %d %ws"), kinds[int(outcome.kind)], outcome.Site,
                                             outcome.Component ? outcome.Component : WSTR("-"))
                                   .c_str());
        return 0;
    }
    if (op == WSTR("option")) {
        // The vector starts at argv[4]: that element stands for the program name.
        const RunOptions options(argv + 4, argc - 4);
        const LPCWSTR value = options.Find(arg(2), WString(arg(3)) == WSTR("-") ? 0 : arg(3));
        PrintResult(value != 0);
        WriteLine(Stream::Out, value ? value : WSTR(""));
        return 0;
    }
    if (op == WSTR("exists")) return PrintResult(Exists(HKEY_LOCAL_MACHINE, arg(2)));
    if (op == WSTR("getenv")) {
        WCHAR value[MAX_BUF] = {};
        GetEnvironmentVariableW(arg(2), value, MAX_BUF);
        WriteLine(Stream::Out, value);
        return 0;
    }
    if (op == WSTR("env")) return RunWithEnvironment(arg(2), arg(3), arg(4));
    if (op == WSTR("regdump")) {
        const REGSAM view = WString(arg(2)) == WSTR("32") ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;
        const bool classes = WString(arg(3)) == WSTR("HKCR");
        WriteText(Stream::Out, DumpRegistry(classes ? HKEY_CLASSES_ROOT : HKEY_LOCAL_MACHINE,
                                            classes ? WSTR("HKEY_CLASSES_ROOT") : WSTR("HKEY_LOCAL_MACHINE"), arg(4), view)
                                   .c_str());
        return 0;
    }
    if (op == WSTR("tree")) {
        std::vector<WString> entries;
        ListTree(arg(2), WSTR(""), entries);
        std::sort(entries.begin(), entries.end(),
                  [](const WString& a, const WString& b) { return utf16::CompareIgnoreCase(a, b) < 0; });
        for (const WString& entry : entries) WriteLine(Stream::Out, entry.c_str());
        return 0;
    }
    if (op == WSTR("attributes")) {
        const DWORD attributes = GetFileAttributesW(arg(2));
        WriteLine(Stream::Out, attributes == INVALID_FILE_ATTRIBUTES           ? WSTR("none")
                               : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? WSTR("folder")
                                                                               : WSTR("file"));
        return 0;
    }
    if (op == WSTR("folder")) {
        WCHAR path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(0, int(ToNumber(arg(2))), 0, SHGFP_TYPE_CURRENT, path))) return 6;
        WriteLine(Stream::Out, path);
        return 0;
    }
    if (op == WSTR("hold")) {
        for (int i = 2; i < argc; ++i)
            if (CreateFileW(argv[i], GENERIC_READ, FILE_SHARE_READ, 0, OPEN_EXISTING, 0, 0) == INVALID_HANDLE_VALUE)
                return 4;
        WriteLine(Stream::Out, WSTR("held"));
        char buffer[64];
        DWORD read = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, 0) && read > 0) {
        }
        return 0;
    }
    WriteLine(Stream::Err, WSTR("engine-probe: unknown operation"));
    return 2;
}

}  // namespace

int main()
{
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 1;
    const int result = Probe(argc, argv);
    LocalFree(argv);
    return result;
}
