#include "writer_status_observer.h"

#include <objbase.h>

namespace corvale {
namespace {

IGlobalInterfaceTable *GlobalInterfaceTable()
{
    IGlobalInterfaceTable *table = nullptr;
    CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER, IID_IGlobalInterfaceTable,
                     reinterpret_cast<void **>(&table));
    return table;
}

}  // namespace

void WriterStatusObserver::Set(ICorvaleWriterStatusObserver *observer)
{
    Clear();
    observer_ = observer;
    observer_->AddRef();
    apartmentThread_ = GetCurrentThreadId();
    // Without the table entry only reports from other threads are lost, so a failure here is no failure
    // of the call.
    if (IGlobalInterfaceTable *table = GlobalInterfaceTable()) {
        if (FAILED(table->RegisterInterfaceInGlobal(observer_, IID_ICorvaleWriterStatusObserver, &tableCookie_)))
            tableCookie_ = 0;
        table->Release();
    }
}

void WriterStatusObserver::Clear()
{
    if (tableCookie_) {
        if (IGlobalInterfaceTable *table = GlobalInterfaceTable()) {
            table->RevokeInterfaceFromGlobal(tableCookie_);
            table->Release();
        }
        tableCookie_ = 0;
    }
    if (observer_) {
        observer_->Release();
        observer_ = nullptr;
    }
}

void WriterStatusObserver::Notify(LONG phase, BSTR writerName, LONG status, HRESULT failure) const
{
    if (GetCurrentThreadId() == apartmentThread_)
        observer_->Notify(phase, writerName, status, failure);
    else
        NotifyFromOtherThread(phase, writerName, status, failure);
}

void WriterStatusObserver::NotifyFromOtherThread(LONG phase, BSTR writerName, LONG status, HRESULT failure) const
{
    if (!tableCookie_)
        return;
    // The library's thread joins the multithreaded apartment for the call, unless it is already in an
    // apartment of its own; either way the table hands out a proxy that is valid there.
    HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (IGlobalInterfaceTable *table = GlobalInterfaceTable()) {
        ICorvaleWriterStatusObserver *observer = nullptr;
        if (SUCCEEDED(table->GetInterfaceFromGlobal(tableCookie_, IID_ICorvaleWriterStatusObserver,
                                                    reinterpret_cast<void **>(&observer)))) {
            observer->Notify(phase, writerName, status, failure);
            observer->Release();
        }
        table->Release();
    }
    if (SUCCEEDED(joined))
        CoUninitialize();
}

}  // namespace corvale
