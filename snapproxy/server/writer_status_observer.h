// The client's writer status observer as the proxy object holds it. Reports that the snapshot library
// sends on the server's apartment thread go straight to the observer. The library may also report from
// a thread of its own; there the apartment's proxy of the observer cannot be used (COM refuses it with
// RPC_E_WRONG_THREAD and the report would be lost), so the observer is also kept in the global interface
// table and such a thread takes a proxy of its own from it.
#pragma once

#include "corvale.h"

namespace corvale {

class WriterStatusObserver
{
public:
    WriterStatusObserver() = default;
    WriterStatusObserver(const WriterStatusObserver &) = delete;
    WriterStatusObserver &operator=(const WriterStatusObserver &) = delete;
    ~WriterStatusObserver() { Clear(); }

    // Holds observer (one reference), replacing any earlier one. Called on the apartment thread.
    void Set(ICorvaleWriterStatusObserver *observer);
    void Clear();
    bool Held() const { return observer_ != nullptr; }

    // Calls Notify on the observer from whatever thread this runs on; the result is ignored.
    void Notify(LONG phase, BSTR writerName, LONG status, HRESULT failure) const;

private:
    void NotifyFromOtherThread(LONG phase, BSTR writerName, LONG status, HRESULT failure) const;

    ICorvaleWriterStatusObserver *observer_ = nullptr;
    DWORD apartmentThread_ = 0;
    DWORD tableCookie_ = 0;  // 0: not in the global interface table
};

}  // namespace corvale
