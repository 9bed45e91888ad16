// A stand-in for the product's snapshot library KYSNAP64.dll: exports its four functions, records
// every call with what it received, answers with the results the test planned, and sends writer
// status reports through the callback. It reads the records by their documented byte offsets, so a
// caller that lays them out wrongly shows up in the record.
#include "standin_files.h"

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Report
{
    bool ownThread = false;
    int32_t phase = 0, status = 0, failure = 0;
    std::wstring writer;
};

struct Plan
{
    int32_t snapResult = 0;
    uint64_t handle = 0x5E7;
    int32_t nameQueryResult = 0, nameFetchResult = 0;
    std::wstring name = L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy1";
    uint64_t nameLength = name.size() + 1;
    int32_t infoResult = 0;
    GUID id{};
    int64_t timeStamp = 0;
    int32_t unsnapResult = 0;
    uint8_t terminated = 1;
    std::vector<Report> reports;
};

using Callback = void (*)(void *context, const void *record);

template <typename T> T Field(const void *record, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof value);
    return value;
}

std::wstring Widen(const std::string &text)
{
    std::wstring wide;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
            wide += L'\0';
            ++i;
        } else {
            wide += static_cast<unsigned char>(text[i]);
        }
    }
    return wide;
}

std::string Utf8(const WCHAR *text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    return narrow;
}

int32_t Number(std::istream &in)
{
    std::string word;
    in >> word;
    return static_cast<int32_t>(std::strtoul(word.c_str(), nullptr, 0));
}

std::string RestOfLine(std::istream &in)
{
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

Plan ReadPlan()
{
    Plan plan;
    std::ifstream file(STANDIN_PLAN);
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::string directive;
        in >> directive;
        if (directive == "snap") {
            plan.snapResult = Number(in);
            in >> plan.handle;
        } else if (directive == "name") {
            plan.nameQueryResult = Number(in);
            plan.nameFetchResult = Number(in);
            in >> plan.nameLength;
            plan.name = Widen(RestOfLine(in));
        } else if (directive == "info") {
            plan.infoResult = Number(in);
            std::string id;
            in >> id >> plan.timeStamp;
            IIDFromString(Widen(id).c_str(), &plan.id);
        } else if (directive == "unsnap") {
            plan.unsnapResult = Number(in);
            plan.terminated = static_cast<uint8_t>(Number(in));
        } else if (directive == "report") {
            Report report;
            std::string where;
            in >> where;
            report.ownThread = where == "thread";
            report.phase = Number(in);
            report.status = Number(in);
            report.failure = Number(in);
            report.writer = Widen(RestOfLine(in));
            plan.reports.push_back(report);
        }
    }
    return plan;
}

void Record(const std::string &line)
{
    CreateDirectoryW(STANDIN_FOLDER, nullptr);
    if (FILE *log = _wfopen(STANDIN_CALLS, L"ab")) {
        std::fprintf(log, "%lu %s\n", GetCurrentProcessId(), line.c_str());
        std::fclose(log);
    }
}

std::string Bracketed(const WCHAR *text)
{
    if (!text)
        return "null";
    std::string bracketed(1, '[');
    bracketed += Utf8(text);
    bracketed += ']';
    return bracketed;
}
const char *SetOrNull(const void *pointer) { return pointer ? "set" : "null"; }

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
    return text;
}

struct Delivery
{
    Callback callback;
    void *context;
    const Report *report;
};

void Deliver(const Delivery &delivery)
{
    unsigned char record[24] = {};
    const WCHAR *writer = delivery.report->writer.c_str();
    std::memcpy(record + 0, &delivery.report->phase, 4);
    std::memcpy(record + 8, &writer, 8);
    std::memcpy(record + 16, &delivery.report->status, 4);
    std::memcpy(record + 20, &delivery.report->failure, 4);
    delivery.callback(delivery.context, record);
}

DWORD WINAPI DeliverOnOwnThread(void *delivery)
{
    Deliver(*static_cast<Delivery *>(delivery));
    return 0;
}

void SendReports(const Plan &plan, Callback callback, void *context)
{
    for (const Report &report : plan.reports) {
        Record(std::string("report from=") + (report.ownThread ? "thread" : "caller") +
               " phase=" + std::to_string(report.phase) + " status=" + std::to_string(report.status) +
               " failure=" + Hex(report.failure) + " writer=" + Bracketed(report.writer.c_str()));
        if (!callback)
            continue;
        Delivery delivery{callback, context, &report};
        if (!report.ownThread) {
            Deliver(delivery);
            continue;
        }
        HANDLE thread = CreateThread(nullptr, 0, DeliverOnOwnThread, &delivery, 0, nullptr);
        if (thread) {
            WaitForSingleObject(thread, INFINITE);
            CloseHandle(thread);
        }
    }
}

// Writes the planned name into buffer (up to *length units) and reports the planned length.
void FillName(const Plan &plan, WCHAR *buffer, uint64_t *length)
{
    uint64_t units = plan.name.size() < *length ? plan.name.size() : *length;
    std::memcpy(buffer, plan.name.data(), units * sizeof(WCHAR));
    *length = plan.nameLength;
}

std::string NameCall(const char *function, uint64_t handle, int32_t index, const WCHAR *buffer, uint64_t length)
{
    return std::string(function) + " handle=" + std::to_string(handle) + " index=" + std::to_string(index) +
           " buffer=" + SetOrNull(buffer) + " length=" + std::to_string(length);
}

}  // namespace

extern "C" {

__declspec(dllexport) int32_t KySnapDoTheSnapIndirect(const void *request, uint64_t *handle)
{
    const auto names = Field<const WCHAR *const *>(request, 8);
    const auto count = Field<uint32_t>(request, 16);
    const auto callback = Field<Callback>(request, 40);
    const auto context = Field<void *>(request, 48);
    std::string line = "snap size=" + std::to_string(Field<uint64_t>(request, 0)) + " count=" +
                       std::to_string(count) + " method=" + std::to_string(Field<int32_t>(request, 20)) +
                       " flags=" + Hex(Field<uint32_t>(request, 24)) + " names=";
    for (uint32_t i = 0; i < count; ++i)
        line += Bracketed(names[i]);
    line += std::string(" exclude=") + Bracketed(Field<const WCHAR *>(request, 32)) +
            " callback=" + SetOrNull(reinterpret_cast<void *>(callback)) + " context=" + SetOrNull(context);
    Record(line);

    Plan plan = ReadPlan();
    SendReports(plan, callback, context);
    if (plan.snapResult >= 0)
        *handle = plan.handle;
    return plan.snapResult;
}

__declspec(dllexport) int32_t KySnapGetSnapshotName(uint64_t handle, int32_t index, WCHAR *buffer, uint64_t *length)
{
    Record(NameCall("name", handle, index, buffer, *length));
    Plan plan = ReadPlan();
    if (!buffer) {
        *length = plan.nameLength;
        return plan.nameQueryResult;
    }
    if (plan.nameFetchResult == 0)
        FillName(plan, buffer, length);
    return plan.nameFetchResult;
}

__declspec(dllexport) int32_t KySnapGetSnapshotNameAndInfo(uint64_t handle, int32_t index, WCHAR *buffer,
                                                           uint64_t *length, void *info)
{
    Record(NameCall("info", handle, index, buffer, *length) + " size=" + std::to_string(Field<uint32_t>(info, 0)));
    Plan plan = ReadPlan();
    if (plan.infoResult == 0) {
        FillName(plan, buffer, length);
        auto *bytes = static_cast<unsigned char *>(info);
        std::memcpy(bytes + 4, &plan.id, sizeof plan.id);
        std::memcpy(bytes + 24, &plan.timeStamp, sizeof plan.timeStamp);
    }
    return plan.infoResult;
}

__declspec(dllexport) int32_t KySnapUnsnap(uint64_t handle, uint8_t success, uint8_t *result)
{
    Record("unsnap handle=" + std::to_string(handle) + " success=" + std::to_string(success) +
           " result=" + SetOrNull(result));
    Plan plan = ReadPlan();
    if (result) {
        std::memset(result, 0, 32);
        result[0] = plan.terminated;
    }
    return plan.unsnapResult;
}

}  // extern "C"
