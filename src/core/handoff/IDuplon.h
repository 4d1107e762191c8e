#pragma once

// The Duplon component as the program uses it: one class, and the automation
// interface IUrlList whose first own method takes one job as text.
#include "core/platform/Com.h"

namespace sifterly {

// {38AAF321-C5B4-11D1-B75E-000000000000}
inline const CLSID CLSID_Duplon = {0x38AAF321, 0xC5B4, 0x11D1, {0xB7, 0x5E, 0, 0, 0, 0, 0, 0}};
// {38AAF320-C5B4-11D1-B75E-000000000000}
inline const IID IID_IUrlList = {0x38AAF320, 0xC5B4, 0x11D1, {0xB7, 0x5E, 0, 0, 0, 0, 0, 0}};

// The table: the three IUnknown slots, the four IDispatch slots, then AddUrl
// (slot 8). AddUrl takes the job text (lines "SaveAs=", "StoreIn=", "Info=",
// "URL=" joined by CR LF) and answers whether the job was taken; the string
// stays the caller's.
struct IUrlList;
struct IUrlListVtbl {
  IDispatchVtbl dispatch;
  HRESULT (*AddUrl)(IUrlList* self, BSTR job);
};
struct IUrlList {
  const IUrlListVtbl* vtbl;
};

}  // namespace sifterly
