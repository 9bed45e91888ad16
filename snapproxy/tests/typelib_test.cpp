// The type library as COM sees it once Corvale has registered it: identity, types, flags, DISPIDs,
// parameter types and directions, names and help strings. With "unregistered": that it is gone again.
#include "corvale.h"
#include "test_support.h"

#include <oleauto.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Text(BSTR text) { return text ? test::Narrow(std::wstring(text, SysStringLen(text))) : "<null>"; }

std::string Documentation(ITypeInfo *info, MEMBERID member, bool helpString)
{
    BSTR name = nullptr, doc = nullptr;
    info->GetDocumentation(member, &name, &doc, nullptr, nullptr);
    std::string text = Text(helpString ? doc : name);
    SysFreeString(name);
    SysFreeString(doc);
    return text;
}

std::string TypeText(ITypeInfo *info, const TYPEDESC &type)
{
    switch (type.vt) {
    case VT_PTR:
        return "PTR(" + TypeText(info, *type.lptdesc) + ")";
    case VT_SAFEARRAY:
        return "SAFEARRAY(" + TypeText(info, *type.lptdesc) + ")";
    case VT_USERDEFINED: {
        ITypeInfo *referenced = nullptr;
        if (FAILED(info->GetRefTypeInfo(type.hreftype, &referenced)))
            return "?";
        std::string name = Documentation(referenced, MEMBERID_NIL, false);
        referenced->Release();
        return name;
    }
    case VT_BSTR: return "BSTR";
    case VT_I1: return "I1";
    case VT_I4: return "I4";
    case VT_I8: return "I8";
    case VT_HRESULT: return "HRESULT";
    default: return "VT" + std::to_string(type.vt);
    }
}

std::string ParameterFlags(USHORT flags)
{
    std::string text = (flags & PARAMFLAG_FIN) ? "in" : "";
    if (flags & PARAMFLAG_FOUT)
        text += text.empty() ? "out" : " out";
    if (flags & PARAMFLAG_FRETVAL)
        text += " retval";
    return text;
}

// "Name id=N [help] (flags TYPE name, ...) RESULT kind/invoke/callconv"
std::string Signature(ITypeInfo *info, UINT index)
{
    FUNCDESC *function = nullptr;
    if (FAILED(info->GetFuncDesc(index, &function)))
        return "?";
    BSTR names[8] = {};
    UINT count = 0;
    info->GetNames(function->memid, names, 8, &count);
    std::string text = Text(names[0]) + " id=" + std::to_string(function->memid) + " [" +
                       Documentation(info, function->memid, true) + "] (";
    for (SHORT i = 0; i < function->cParams; ++i) {
        const ELEMDESC &parameter = function->lprgelemdescParam[i];
        text += (i ? ", " : "") + ParameterFlags(parameter.paramdesc.wParamFlags) + " " +
                TypeText(info, parameter.tdesc) + " " + (i + 1u < count ? Text(names[i + 1]) : "?");
    }
    text += ") " + TypeText(info, function->elemdescFunc.tdesc);
    text += function->funckind == FUNC_PUREVIRTUAL ? " purevirtual" : " kind" + std::to_string(function->funckind);
    text += function->invkind == INVOKE_FUNC ? " func" : " invoke" + std::to_string(function->invkind);
    text += function->callconv == CC_STDCALL ? " stdcall" : " callconv" + std::to_string(function->callconv);
    for (BSTR name : names)
        SysFreeString(name);
    info->ReleaseFuncDesc(function);
    return text;
}

// The vtable half of a dual interface, with the attributes of its dispatch half.
ITypeInfo *DualInterface(ITypeLib *library, REFGUID iid, const char *help)
{
    ITypeInfo *dispatch = nullptr, *vtable = nullptr;
    CHECK_HR(library->GetTypeInfoOfGuid(iid, &dispatch), S_OK);
    if (!dispatch)
        return nullptr;
    TYPEATTR *attributes = nullptr;
    CHECK_HR(dispatch->GetTypeAttr(&attributes), S_OK);
    if (attributes) {
        CHECK_EQ(static_cast<int>(attributes->typekind), static_cast<int>(TKIND_DISPATCH));
        CHECK_EQ(attributes->wTypeFlags, static_cast<WORD>(TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE));
        CHECK_EQ(attributes->cImplTypes, 1);
        dispatch->ReleaseTypeAttr(attributes);
    }
    CHECK_STR(Documentation(dispatch, MEMBERID_NIL, true), help);
    HREFTYPE reference = 0;
    CHECK_HR(dispatch->GetRefTypeOfImplType(-1, &reference), S_OK);
    CHECK_HR(dispatch->GetRefTypeInfo(reference, &vtable), S_OK);
    dispatch->Release();
    if (!vtable)
        return nullptr;
    CHECK_HR(vtable->GetTypeAttr(&attributes), S_OK);
    if (attributes) {
        CHECK_EQ(static_cast<int>(attributes->typekind), static_cast<int>(TKIND_INTERFACE));
        CHECK_EQ(attributes->wTypeFlags, static_cast<WORD>(TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE));
        // Derives from IDispatch (of stdole2): the interface's own methods follow IDispatch's seven.
        ITypeInfo *base = nullptr;
        if (SUCCEEDED(vtable->GetRefTypeOfImplType(0, &reference)) && SUCCEEDED(vtable->GetRefTypeInfo(reference, &base))) {
            CHECK_STR(Documentation(base, MEMBERID_NIL, false), "IDispatch");
            base->Release();
        } else {
            test::Fail(__LINE__, "no base interface");
        }
        CHECK_EQ(attributes->cbSizeVft, static_cast<WORD>((7 + attributes->cFuncs) * sizeof(void *)));
        vtable->ReleaseTypeAttr(attributes);
    }
    return vtable;
}

void CheckFunctions(ITypeInfo *info, const std::vector<std::string> &expected)
{
    if (!info)
        return;
    TYPEATTR *attributes = nullptr;
    info->GetTypeAttr(&attributes);
    CHECK_EQ(static_cast<size_t>(attributes->cFuncs), expected.size());
    for (UINT i = 0; i < attributes->cFuncs && i < expected.size(); ++i)
        CHECK_STR(Signature(info, i), expected[i]);
    info->ReleaseTypeAttr(attributes);
    info->Release();
}

void Registered()
{
    ITypeLib *library = nullptr;
    CHECK_HR(LoadRegTypeLib(LIBID_CORVALELib, 1, 0, 0x409, &library), S_OK);
    if (!library)
        return;
    TLIBATTR *attributes = nullptr;
    CHECK_HR(library->GetLibAttr(&attributes), S_OK);
    if (attributes) {
        CHECK(IsEqualGUID(attributes->guid, LIBID_CORVALELib));
        CHECK_EQ(attributes->wMajorVerNum, 1);
        CHECK_EQ(attributes->wMinorVerNum, 0);
        CHECK_EQ(attributes->lcid, 0x409ul);
        CHECK_EQ(static_cast<int>(attributes->syskind), static_cast<int>(SYS_WIN64));
        library->ReleaseTLibAttr(attributes);
    }
    BSTR name = nullptr, doc = nullptr, helpFile = nullptr;
    CHECK_HR(library->GetDocumentation(-1, &name, &doc, nullptr, &helpFile), S_OK);
    CHECK_STR(Text(name), "CORVALELib");
    CHECK_STR(Text(doc), "CORVALE 1.0 Type Library");
    CHECK(helpFile == nullptr);
    SysFreeString(name);
    SysFreeString(doc);
    SysFreeString(helpFile);
    CHECK_EQ(library->GetTypeInfoCount(), 3u);

    ITypeInfo *coclass = nullptr;
    CHECK_HR(library->GetTypeInfoOfGuid(CLSID_CORVALEProxy, &coclass), S_OK);
    if (coclass) {
        TYPEATTR *typeAttributes = nullptr;
        coclass->GetTypeAttr(&typeAttributes);
        CHECK_EQ(static_cast<int>(typeAttributes->typekind), static_cast<int>(TKIND_COCLASS));
        CHECK_EQ(typeAttributes->wTypeFlags, static_cast<WORD>(TYPEFLAG_FCANCREATE));
        CHECK_EQ(typeAttributes->cImplTypes, 1);
        coclass->ReleaseTypeAttr(typeAttributes);
        CHECK_STR(Documentation(coclass, MEMBERID_NIL, false), "CORVALEProxy");
        CHECK_STR(Documentation(coclass, MEMBERID_NIL, true), "VSS 32-to-64 proxy class");
        INT implFlags = 0;
        HREFTYPE reference = 0;
        ITypeInfo *implemented = nullptr;
        CHECK_HR(coclass->GetImplTypeFlags(0, &implFlags), S_OK);
        CHECK_EQ(implFlags, IMPLTYPEFLAG_FDEFAULT);
        if (SUCCEEDED(coclass->GetRefTypeOfImplType(0, &reference)) &&
            SUCCEEDED(coclass->GetRefTypeInfo(reference, &implemented))) {
            CHECK_STR(Documentation(implemented, MEMBERID_NIL, false), "ICorvaleProxy");
            implemented->Release();
        }
        coclass->Release();
    }

    CheckFunctions(DualInterface(library, IID_ICorvaleProxy, "VSS 32-to-64 proxy interface"), {
        "Snap id=1 [Creates a snapshot set] (in SAFEARRAY(BSTR) NamesOfVolumesToSnap, in I4 Method, in I4 Flags, "
        "in BSTR WriterNamesToExclude, in PTR(ICorvaleWriterStatusObserver) WSObserver) HRESULT purevirtual func stdcall",
        "GetSnapShotName id=2 [Retrieves the snapshot volume name] (in I4 VolumeIndex, out retval PTR(BSTR) oName) "
        "HRESULT purevirtual func stdcall",
        "GetSnapShotNameAndInfo id=3 [Retrieves the snapshot volume name with some other data] (in I4 VolumeIndex, "
        "out PTR(BSTR) oName, out PTR(GUID) oGuid, out PTR(I8) oTimeStamp) HRESULT purevirtual func stdcall",
        "Unsnap id=4 [Destroys a snapshot set] (in I1 IsSuccess, out PTR(I1) oIsSnapshotTerminatedOk) "
        "HRESULT purevirtual func stdcall",
    });
    CheckFunctions(DualInterface(library, IID_ICorvaleWriterStatusObserver,
                                 "VSS 32-to-64 proxy writer status observer interface"), {
        "Notify id=1 [Sends a writer status notification] (in I4 Phase, in BSTR WriterName, in I4 Status, "
        "in HRESULT hResultFailure) HRESULT purevirtual func stdcall",
    });
    library->Release();
}

void Unregistered()
{
    ITypeLib *library = nullptr;
    CHECK(FAILED(LoadRegTypeLib(LIBID_CORVALELib, 1, 0, 0x409, &library)));
    for (const wchar_t *key : {L"Interface\\{E61B7A3C-5D92-4F08-B37E-0C48D9A25F61}",
                               L"Interface\\{2F83D5B7-9C46-41A2-8E0B-6D17F4C3A958}"}) {
        HKEY opened;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
            RegCloseKey(opened);
            test::Fail(__LINE__, "still registered: " + test::Narrow(key));
        }
    }
}

}  // namespace

int wmain(int argc, wchar_t **argv)
{
    test::ExitNonZeroOnCrash();
    CoInitialize(nullptr);
    if (argc > 1 && wcscmp(argv[1], L"unregistered") == 0)
        Unregistered();
    else
        Registered();
    CoUninitialize();
    return test::ExitStatus("corvale_typelib_test");
}
