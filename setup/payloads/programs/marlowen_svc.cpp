// MarlowenSvc.exe stands in for the product's backup agent service.
//   /regserver    the agent's COM class: AppID, CLSID with LocalServer32, ProgIDs
//   /service      the service MarlowenSvc (own process, automatic start, this program); the AppID names it
//   /lang X       the agent's language: HKLM\SOFTWARE\Glaverin\Marlowen\Agent, value Language
//   /unregserver  removes all of the above
//   no switch     runs as the service until it is stopped
#include "agent_identity.h"
#include "services.h"

using namespace payload;

namespace {

constexpr std::string_view kProgram = "MarlowenSvc";
const WCHAR* const kDescription = WSTR("Marlowen Agent");

String ClassKey(View name) { return String(WSTR("SOFTWARE\\Classes\\")) + String(name); }

int RegisterServer() {
  const String appid = String(WSTR("AppID\\")) + kAgentAppId;
  const String clsid = String(WSTR("CLSID\\")) + kAgentClsid;
  const String server = WSTR("\"") + ModulePath() + WSTR("\"");
  const struct {
    String key;
    std::vector<Value> values;
  } keys[] = {
      {appid, {Text(WSTR(""), WSTR("MarlowenSvc"))}},
      {WSTR("AppID\\MarlowenSvc.EXE"), {Text(WSTR("AppID"), kAgentAppId)}},
      {clsid, {Text(WSTR(""), kDescription), Text(WSTR("AppID"), kAgentAppId)}},
      {clsid + WSTR("\\LocalServer32"), {Text(WSTR(""), server)}},
      {clsid + WSTR("\\ProgID"), {Text(WSTR(""), WSTR("MarlowenSvc.Agent.1"))}},
      {clsid + WSTR("\\VersionIndependentProgID"), {Text(WSTR(""), WSTR("MarlowenSvc.Agent"))}},
      {clsid + WSTR("\\TypeLib"), {Text(WSTR(""), kAgentLibId)}},
      {WSTR("MarlowenSvc.Agent.1"), {Text(WSTR(""), kDescription)}},
      {WSTR("MarlowenSvc.Agent.1\\CLSID"), {Text(WSTR(""), kAgentClsid)}},
      {WSTR("MarlowenSvc.Agent"), {Text(WSTR(""), kDescription)}},
      {WSTR("MarlowenSvc.Agent\\CLSID"), {Text(WSTR(""), kAgentClsid)}},
      {WSTR("MarlowenSvc.Agent\\CurVer"), {Text(WSTR(""), WSTR("MarlowenSvc.Agent.1"))}},
  };
  for (const auto& k : keys) {
    if (const LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, ClassKey(k.key), k.values)) {
      return Fail(kProgram, WSTR("cannot register HKEY_CLASSES_ROOT\\") + k.key, status);
    }
  }
  Journal(kProgram, WSTR("registered COM class ") + String(kAgentClsid) + WSTR(" ") + server);
  return 0;
}

int RegisterAsService() {
  const String image = WSTR("\"") + ModulePath() + WSTR("\"");
  if (const DWORD error = RegisterService({WSTR("MarlowenSvc"), WSTR("Marlowen Backup Agent"), image, kOwnProcess, 2, 1, {}})) {
    return Fail(kProgram, WSTR("cannot register the service MarlowenSvc"), error);
  }
  const String appid = ClassKey(String(WSTR("AppID\\")) + kAgentAppId);
  if (const LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, appid, {Text(WSTR("LocalService"), WSTR("MarlowenSvc"))})) {
    return Fail(kProgram, WSTR("cannot name the service in its AppID"), status);
  }
  Journal(kProgram, WSTR("registered service MarlowenSvc ") + image);
  return 0;
}

int SetLanguage(const String& language) {
  if (const LSTATUS status = SetValues(HKEY_LOCAL_MACHINE, kAgentSettingsKey, {Text(WSTR("Language"), language)})) {
    return Fail(kProgram, WSTR("cannot set the language"), status);
  }
  Journal(kProgram, WSTR("language ") + language);
  return 0;
}

int UnregisterServer() {
  int result = 0;
  const String keys[] = {String(WSTR("AppID\\")) + kAgentAppId, WSTR("AppID\\MarlowenSvc.EXE"),
                         String(WSTR("CLSID\\")) + kAgentClsid, WSTR("MarlowenSvc.Agent.1"), WSTR("MarlowenSvc.Agent")};
  for (const String& key : keys) {
    if (const LSTATUS status = DeleteTree(HKEY_LOCAL_MACHINE, ClassKey(key))) {
      result = Fail(kProgram, WSTR("cannot remove HKEY_CLASSES_ROOT\\") + key, status);
    }
  }
  const DWORD error = RemoveService(WSTR("MarlowenSvc"));
  if (error && error != ERROR_SERVICE_DOES_NOT_EXIST) result = Fail(kProgram, WSTR("cannot remove the service"), error);
  if (const LSTATUS status = DeleteTree(HKEY_LOCAL_MACHINE, kAgentSettingsKey)) {
    result = Fail(kProgram, WSTR("cannot remove the language"), status);
  }
  Journal(kProgram, result ? WSTR("unregistration failed") : WSTR("unregistered COM class and service"));
  return result;
}

}  // namespace

int Main() {
  const std::vector<String> args = Arguments();
  if (args.empty()) return RunAsService(kProgram, WSTR("MarlowenSvc"));
  if (args.size() == 1 && Same(args[0], WSTR("/regserver"))) return RegisterServer();
  if (args.size() == 1 && Same(args[0], WSTR("/service"))) return RegisterAsService();
  if (args.size() == 2 && Same(args[0], WSTR("/lang"))) return SetLanguage(args[1]);
  if (args.size() == 1 && Same(args[0], WSTR("/unregserver"))) return UnregisterServer();
  Say(kProgram, WSTR("usage: MarlowenSvc.exe [/regserver | /service | /lang LANGUAGE | /unregserver]"));
  return 1;
}
