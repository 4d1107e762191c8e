/*
 * Provides the IDispatch stubs and a class factory without reference counting, for libraries that
 * serve a single class. DllGetClassObject hands out the static factory through
 * GetStaticClassObject. The factory's CreateInstance then forwards to the create function stored
 * next to its interface.
 */
#include "core/platform/ComServer.h"

namespace sifterly {

HRESULT NoTypeInfoCount(IDispatch*, uint32_t* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT NoTypeInfo(IDispatch*, uint32_t, uint32_t, void**) {
  return E_NOTIMPL;
}

HRESULT NoIDsOfNames(IDispatch*, const IID*, BSTR*, uint32_t, uint32_t, int32_t*) {
  return E_NOTIMPL;
}

HRESULT NoInvoke(IDispatch*, int32_t, const IID*, uint32_t, uint16_t, void*, void*, void*,
                 uint32_t*) {
  return E_NOTIMPL;
}

namespace {

HRESULT factoryQuery(IUnknown* self, const IID* iid, void** object) {
  if (!object) return E_POINTER;
  if (*iid == IID_IUnknown || *iid == IID_IClassFactory) {
    *object = self;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
// The factory lives as long as its library, so AddRef and Release change nothing and just return
// fixed nonzero counts.
uint32_t factoryAddRef(IUnknown*) {
  return 2;
}
uint32_t factoryRelease(IUnknown*) {
  return 1;
}
HRESULT createInstance(IClassFactory* self, IUnknown* outer, const IID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  // Aggregation is refused here, so create always receives a null outer.
  if (outer) return CLASS_E_NOAGGREGATION;
  // This cast works because iface is the first member, so the interface pointer is the factory's
  // address.
  return reinterpret_cast<StaticClassFactory*>(self)->create(outer, iid, object);
}
HRESULT lockServer(IClassFactory*, int32_t) {
  return S_OK;
}

}  // namespace

const IClassFactoryVtbl kStaticClassFactoryVtbl = {
    {factoryQuery, factoryAddRef, factoryRelease}, createInstance, lockServer};

HRESULT GetStaticClassObject(StaticClassFactory& factory, const CLSID& served, const CLSID* clsid,
                             const IID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!clsid || !(*clsid == served)) return CLASS_E_CLASSNOTAVAILABLE;
  return factoryQuery(reinterpret_cast<IUnknown*>(&factory), iid, object);
}

}  // namespace sifterly
