// A component library for the Com tests: one class whose object has an
// automation interface with AddUrl in its first own slot (slot 8), which
// keeps the text it was given. Reports how many of its objects live.
#include <atomic>
#include <string>

#include "core/platform/ComServer.h"
#include "core/platform/ComTestObject.h"

using namespace sifterly;

namespace {

using comtest::kClass;
using comtest::kList;

std::atomic<int> liveObjects{0};
std::string lastUrl;

// The object: the interface's table pointer first, then its own state.
struct TestList {
  comtest::TestList iface;
  std::atomic<uint32_t> refs{1};
};
using TestListVtbl = comtest::TestListVtbl;

HRESULT queryInterface(IUnknown* self, const IID* iid, void** object) {
  if (*iid == IID_IUnknown || *iid == IID_IDispatch || *iid == kList) {
    *object = self;
    self->vtbl->AddRef(self);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
uint32_t addRef(IUnknown* self) {
  return ++reinterpret_cast<TestList*>(self)->refs;
}
uint32_t release(IUnknown* self) {
  auto* list = reinterpret_cast<TestList*>(self);
  uint32_t left = --list->refs;
  if (left == 0) {
    delete list;
    --liveObjects;
  }
  return left;
}
HRESULT addUrl(comtest::TestList*, BSTR text) {
  lastUrl = bytesFromBstr(text);
  return lastUrl == "fail" ? E_FAIL : S_OK;
}

const TestListVtbl listVtbl = {
    {{queryInterface, addRef, release}, NoTypeInfoCount, NoTypeInfo, NoIDsOfNames, NoInvoke},
    addUrl};

HRESULT createInstance(IUnknown*, const IID* iid, void** object) {
  auto* list = new TestList;
  list->iface.vtbl = &listVtbl;
  ++liveObjects;
  HRESULT hr = queryInterface(reinterpret_cast<IUnknown*>(list), iid, object);
  release(reinterpret_cast<IUnknown*>(list));  // the creation reference
  return hr;
}
StaticClassFactory factory = {{&kStaticClassFactoryVtbl}, createInstance};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid,
                                                                 void** object) {
  return GetStaticClassObject(factory, kClass, clsid, iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return liveObjects == 0 ? S_OK : S_FALSE;
}

__attribute__((visibility("default"))) int ComTestLiveObjects() {
  return liveObjects;
}

__attribute__((visibility("default"))) const char* ComTestLastUrl() {
  return lastUrl.c_str();
}
}
