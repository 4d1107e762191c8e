/*
 * Starts up component objects, finds classes and creates objects, using the registry and the
 * dynamic loader. One mutex guards a counter of CoInitialize calls and a cache of loaded libraries
 * keyed by path. CoCreateInstance refuses to work while the counter is zero. Otherwise it reads
 * the class's library path from the classes root, loads that library once, and reaches a class
 * factory through the library's exported DllGetClassObject. The last CoUninitialize closes only
 * those cached libraries whose DllCanUnloadNow answers S_OK.
 */
#include "core/platform/Com.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "core/base/Exception.h"
#include "core/platform/Registry.h"

namespace sifterly {

const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

namespace {

struct ComState {
  std::mutex mutex;
  int initialised = 0;
  std::map<std::string, void*> libraries;  // loaded once, by path
};

// A function-local static, built on first use, so every caller shares the same mutex, counter and
// library cache.
ComState& state() {
  static ComState s;
  return s;
}

std::string serverKey(const CLSID& clsid) {
  return "CLSID\\" + guidToString(clsid) + "\\InprocServer32";
}

// The library registered for clsid; empty when there is none.
std::string libraryOf(const CLSID& clsid) {
  try {
    Registry classes(RegistryRoot::ClassesRoot);
    if (!classes.openKey(serverKey(clsid), false)) return {};
    return classes.readString("");
  } catch (const Exception&) {
    return {};  // a value of the wrong type registers nothing
  }
}

}  // namespace

HRESULT CoInitialize(void*) {
  std::lock_guard lock(state().mutex);
  return state().initialised++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  ComState& s = state();
  std::lock_guard lock(s.mutex);
  // A call without a matching CoInitialize does nothing; only the call that brings the count to
  // zero unloads libraries.
  if (s.initialised == 0 || --s.initialised > 0) return;
  // A library whose objects may still live stays loaded: their method
  // tables are in it.
  for (auto it = s.libraries.begin(); it != s.libraries.end();) {
    // A library that exports no DllCanUnloadNow stays loaded.
    auto canUnload = reinterpret_cast<DllCanUnloadNowFn>(::dlsym(it->second, "DllCanUnloadNow"));
    if (canUnload && canUnload() == S_OK) {
      ::dlclose(it->second);
      it = s.libraries.erase(it);
    } else {
      ++it;
    }
  }
}

HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                         void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // The lock covers only the lookup and the load; the library's own code runs after the lock is
  // released.
  void* library = nullptr;
  {
    ComState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.initialised == 0) return CO_E_NOTINITIALIZED;
    if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
    std::string path = libraryOf(clsid);
    if (path.empty()) return REGDB_E_CLASSNOTREG;
    auto it = s.libraries.find(path);
    if (it == s.libraries.end()) {
      library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!library) return CO_E_DLLNOTFOUND;
      it = s.libraries.emplace(path, library).first;
    }
    library = it->second;
  }
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(::dlsym(library, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  // Releases the factory's reference on every return below.
  ComPtr<IClassFactory> factory;
  HRESULT hr = getClassObject(&clsid, &IID_IClassFactory, factory.out());
  if (FAILED(hr)) return hr;
  // A factory call that succeeds but hands out nothing still counts as a failure.
  if (!factory) return E_FAIL;
  hr = factory->vtbl->CreateInstance(factory.get(), outer, &iid, object);
  if (FAILED(hr)) *object = nullptr;
  return hr;
}

void registerInprocServer(const CLSID& clsid, const std::string& libraryPath) {
  Registry classes(RegistryRoot::ClassesRoot);
  if (!classes.openKey(serverKey(clsid), true)) throw Exception("Failed to set data for ''");
  classes.writeString("", libraryPath);
}

}  // namespace sifterly
