#pragma once

#include <cstdint>
#include <string>

#include "core/platform/BStr.h"
#include "core/platform/Guid.h"

namespace sifterly {

// Component objects: a class, known by its class id, lives in a shared
// library named in the classes root of the registry
// (CLSID\{...}\InprocServer32, default value). The library exports
// DllGetClassObject, which hands out a class factory; the factory creates
// objects; an object is used through interfaces, each a pointer to a table
// of function pointers in a fixed slot order. Every interface begins with
// the three slots of IUnknown; automation interfaces continue with the four
// of IDispatch, then their own methods. Objects count their references and
// go when the last is released.

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0);
constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = static_cast<HRESULT>(0x800401F9);

constexpr bool SUCCEEDED(HRESULT hr) {
  return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
  return hr < 0;
}

// Where an object may run; only in-process servers exist here.
constexpr uint32_t CLSCTX_INPROC_SERVER = 0x1;
constexpr uint32_t CLSCTX_LOCAL_SERVER = 0x4;

extern const IID IID_IUnknown;       // {00000000-0000-0000-C000-000000000046}
extern const IID IID_IDispatch;      // {00020400-0000-0000-C000-000000000046}
extern const IID IID_IClassFactory;  // {00000001-0000-0000-C000-000000000046}

// The interfaces. Each method takes the interface pointer it was called
// through first. A derived interface's table starts with its base's table,
// so any interface pointer may be used as an IUnknown*.
struct IUnknown;
struct IUnknownVtbl {
  HRESULT (*QueryInterface)(IUnknown* self, const IID* iid, void** object);
  uint32_t (*AddRef)(IUnknown* self);
  uint32_t (*Release)(IUnknown* self);
};
struct IUnknown {
  const IUnknownVtbl* vtbl;
};

// Late binding by name; nothing here calls these, but the slots must be
// there for the methods that follow them.
struct IDispatch;
struct IDispatchVtbl {
  IUnknownVtbl unknown;
  HRESULT (*GetTypeInfoCount)(IDispatch* self, uint32_t* count);
  HRESULT (*GetTypeInfo)(IDispatch* self, uint32_t index, uint32_t locale, void** typeInfo);
  HRESULT(*GetIDsOfNames)
  (IDispatch* self, const IID* reserved, BSTR* names, uint32_t count, uint32_t locale,
   int32_t* ids);
  HRESULT(*Invoke)
  (IDispatch* self, int32_t id, const IID* reserved, uint32_t locale, uint16_t flags, void* params,
   void* result, void* exception, uint32_t* argumentError);
};
struct IDispatch {
  const IDispatchVtbl* vtbl;
};

struct IClassFactory;
struct IClassFactoryVtbl {
  IUnknownVtbl unknown;
  HRESULT (*CreateInstance)(IClassFactory* self, IUnknown* outer, const IID* iid, void** object);
  HRESULT (*LockServer)(IClassFactory* self, int32_t lock);
};
struct IClassFactory {
  const IClassFactoryVtbl* vtbl;
};

// What a component library exports (with C linkage under these names):
//   HRESULT DllGetClassObject(const CLSID* clsid, const IID* iid, void** object);
//   HRESULT DllCanUnloadNow();   optional: S_OK when no object of it lives
using DllGetClassObjectFn = HRESULT (*)(const CLSID* clsid, const IID* iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();

// The IUnknown methods of any interface pointer.
template <typename Interface>
IUnknown* asUnknown(Interface* p) {
  return reinterpret_cast<IUnknown*>(p);
}
template <typename Interface>
uint32_t comAddRef(Interface* p) {
  return asUnknown(p)->vtbl->AddRef(asUnknown(p));
}
template <typename Interface>
uint32_t comRelease(Interface* p) {
  return asUnknown(p)->vtbl->Release(asUnknown(p));
}

// Holds one reference and releases it when it goes, on every path.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(Interface* p) : p_(p) {}  // takes over a reference
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  Interface* get() const { return p_; }
  Interface* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a reference: releases the one held.
  void** out() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }
  void reset() {
    if (p_) comRelease(p_);
    p_ = nullptr;
  }

 private:
  Interface* p_ = nullptr;
};

// Starts the use of component objects: S_OK the first time, S_FALSE when
// already started. Each call is matched by one CoUninitialize.
HRESULT CoInitialize(void* reserved = nullptr);
// The last one lets go of the libraries that say they can be unloaded.
void CoUninitialize();

// Creates an object of clsid and asks it for iid; *object is the interface
// or nullptr. REGDB_E_CLASSNOTREG when the class has no library in the
// classes root (or only other than in-process servers are asked for),
// CO_E_DLLNOTFOUND when the library does not load, CO_E_ERRORINDLL when it
// exports no class factory, E_NOINTERFACE when the object lacks iid,
// CO_E_NOTINITIALIZED before CoInitialize; otherwise what the library says.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, uint32_t context, const IID& iid,
                         void** object);

// Writes the classes root entry that makes CoCreateInstance find clsid in
// libraryPath. Throws Exception when the registry cannot be written.
void registerInprocServer(const CLSID& clsid, const std::string& libraryPath);

}  // namespace sifterly
