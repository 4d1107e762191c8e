#pragma once

#include "core/platform/Com.h"

namespace sifterly {

// The parts every component library writes the same way.

// The IDispatch slots of an interface that offers no late binding by name:
// no type information, and E_NOTIMPL for the rest. Callers use the table.
HRESULT NoTypeInfoCount(IDispatch* self, uint32_t* count);
HRESULT NoTypeInfo(IDispatch* self, uint32_t index, uint32_t locale, void** typeInfo);
HRESULT NoIDsOfNames(IDispatch* self, const IID* reserved, BSTR* names, uint32_t count,
                     uint32_t locale, int32_t* ids);
HRESULT NoInvoke(IDispatch* self, int32_t id, const IID* reserved, uint32_t locale, uint16_t flags,
                 void* params, void* result, void* exception, uint32_t* argumentError);

// A class factory that lives as long as its library, as one static object
// (so it needs no reference count), and makes objects with create:
//
//   StaticClassFactory factory = {{&kStaticClassFactoryVtbl}, createMyObject};
//   extern "C" HRESULT DllGetClassObject(const CLSID* c, const IID* i, void** o) {
//     return GetStaticClassObject(factory, kMyClass, c, i, o);
//   }
struct StaticClassFactory {
  IClassFactory iface;  // first: the factory's address is its interface pointer
  HRESULT (*create)(IUnknown* outer, const IID* iid, void** object);
};
extern const IClassFactoryVtbl kStaticClassFactoryVtbl;

// The work of DllGetClassObject for a library of the one class served.
HRESULT GetStaticClassObject(StaticClassFactory& factory, const CLSID& served, const CLSID* clsid,
                             const IID* iid, void** object);

}  // namespace sifterly
