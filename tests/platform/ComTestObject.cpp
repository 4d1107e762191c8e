// A component library for the Com tests: one class whose object has an
// automation interface with AddUrl in its first own slot (slot 8), which
// keeps the text it was given. Reports how many of its objects live.
#include <atomic>
#include <string>

#include "ComTestObject.h"

using namespace sifterly;

namespace {

using comtest::kClass;
using comtest::kList;

// Counts TestList objects from their creation until their last release; DllCanUnloadNow and
// ComTestLiveObjects read it.
std::atomic<int> liveObjects{0};
// Holds the text of the latest AddUrl call on any object; ComTestLastUrl hands out a pointer into
// it that stays valid until the next call.
std::string lastUrl;

// The object: the interface's table pointer first, then its own state.
struct TestList {
  comtest::TestList iface;
  // Starts at 1 for the creation reference, which createInstance drops once the requested
  // interface has been handed out.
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
  // The cast back to TestList works only because iface is the first member; reordering the struct
  // breaks every method here.
  return ++reinterpret_cast<TestList*>(self)->refs;
}
uint32_t release(IUnknown* self) {
  auto* list = reinterpret_cast<TestList*>(self);
  uint32_t left = --list->refs;
  // liveObjects falls only when the count reaches zero, so it tracks objects, not references.
  if (left == 0) {
    delete list;
    --liveObjects;
  }
  return left;
}
HRESULT getTypeInfoCount(IDispatch*, uint32_t* count) {
  *count = 0;
  return S_OK;
}
HRESULT getTypeInfo(IDispatch*, uint32_t, uint32_t, void**) {
  return E_NOTIMPL;
}
HRESULT getIDsOfNames(IDispatch*, const IID*, BSTR*, uint32_t, uint32_t, int32_t*) {
  return E_NOTIMPL;
}
HRESULT invoke(IDispatch*, int32_t, const IID*, uint32_t, uint16_t, void*, void*, void*,
               uint32_t*) {
  return E_NOTIMPL;
}
HRESULT addUrl(comtest::TestList*, BSTR text) {
  lastUrl = bytesFromBstr(text);
  // The text is kept even when the call fails, so passing fail lets a test check both the stored
  // text and the E_FAIL result.
  return lastUrl == "fail" ? E_FAIL : S_OK;
}

const TestListVtbl listVtbl = {
    {{queryInterface, addRef, release}, getTypeInfoCount, getTypeInfo, getIDsOfNames, invoke},
    addUrl};

// The factory is static: counting its references is not needed.
HRESULT factoryQuery(IUnknown* self, const IID* iid, void** object) {
  if (*iid == IID_IUnknown || *iid == IID_IClassFactory) {
    *object = self;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
uint32_t factoryAddRef(IUnknown*) {
  return 2;
}
uint32_t factoryRelease(IUnknown*) {
  return 1;
}
HRESULT createInstance(IClassFactory*, IUnknown* outer, const IID* iid, void** object) {
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* list = new TestList;
  list->iface.vtbl = &listVtbl;
  ++liveObjects;
  // Worked: refs starts at 1, a supported iid raises it to 2, and the release below leaves 1 owned
  // by the caller. An unsupported iid leaves it at 1, so the release deletes the object and brings
  // liveObjects back down.
  HRESULT hr = queryInterface(reinterpret_cast<IUnknown*>(list), iid, object);
  release(reinterpret_cast<IUnknown*>(list));  // the creation reference
  return hr;
}
HRESULT lockServer(IClassFactory*, int32_t) {
  return S_OK;
}

const IClassFactoryVtbl factoryVtbl = {
    {factoryQuery, factoryAddRef, factoryRelease}, createInstance, lockServer};
IClassFactory factory = {&factoryVtbl};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid,
                                                                 void** object) {
  *object = nullptr;
  // Any class other than kClass is refused before the factory is touched.
  if (!(*clsid == kClass)) return CLASS_E_CLASSNOTAVAILABLE;
  return factoryQuery(reinterpret_cast<IUnknown*>(&factory), iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  // Unloading is allowed only while no object made by the factory is alive.
  return liveObjects == 0 ? S_OK : S_FALSE;
}

__attribute__((visibility("default"))) int ComTestLiveObjects() {
  return liveObjects;
}

__attribute__((visibility("default"))) const char* ComTestLastUrl() {
  return lastUrl.c_str();
}
}
